/*
 * Drives data windows inside a real main frame as a user would. open() puts each project into a
 * maximised window, and the helpers click cells, header rows and row numbers at computed points
 * and type into whatever has the focus. Results are read back from the project or the sheet model,
 * while undo and redo are sent as Ctrl+Z and Ctrl+Y to the sheet. The cell helpers take the column
 * before the row, while text() takes the row first.
 */
#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "common/TestProject.h"
#include "support/Process.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/LabelEditor.h"
#include "windows/data/SheetHeaderView.h"
#include "windows/data/TypeList.h"
#include "windows/data/frmData.h"
#include "windows/frame/frmBrevol.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace brevol;

namespace {

// A menu as the user sees it: captions, "-" for a separator, shortcuts after
// a tab, the help topic in brackets.
QStringList Entries(const QMenu* menu)
{
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        // Hidden actions are left out, so the list matches what the user sees. The pop-up tests
        // rely on this too.
        if (!action->isVisible()) {
            continue;
        }
        if (action->isSeparator()) {
            entries << QStringLiteral("-");
            continue;
        }
        QString entry = action->text();
        if (!action->shortcut().isEmpty()) {
            entry += u'\t' + action->shortcut().toString();
        }
        // A topic of 0 means none, and no bracket is added.
        if (const int topic = HelpTopicOf(action); topic != 0) {
            entry += QStringLiteral(" [%1]").arg(topic);
        }
        entries << entry;
    }
    return entries;
}

// Every top-level menu with its help topic, shown even when it is 0.
QStringList MenuBarTitles(QMainWindow* window)
{
    QStringList titles;
    for (const QAction* action : window->menuBar()->actions()) {
        titles << QStringLiteral("%1 [%2]").arg(action->text()).arg(HelpTopicOf(action));
    }
    return titles;
}

} // namespace

// The data window driven as a user drives it: clicks on cells and header
// cells, keys, menus and the pop-up menu.
class DataWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // A new configuration, workbench and frame for each test, waited on until exposed, so that
    // clicks and keys land.
    void init()
    {
        m_config = std::make_unique<test::TemporaryConfig>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->resize(900, 700);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }

    void cleanup()
    {
        // The frame owns the data windows, so they go with it; the guarded pointer makes this a
        // no-op if the frame is already gone.
        delete m_frame.data();
        m_workbench.reset();
        m_config.reset();
    }

    void hasTheMenusOfTheDataWindow()
    {
        m_frame->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        // "[*]" is Qt's placeholder for the modified mark in a window title.
        QCOMPARE(data->windowTitle(), QStringLiteral("Untitled[*]"));
        QCOMPARE(MenuBarTitles(m_frame),
                 (QStringList{"&File [1000]", "&Edit [2000]", "&Analysis [5000]", "&Window [3000]",
                              "&Help [4000]"}));
        QCOMPARE(Entries(data->findChild<QMenu*>(QStringLiteral("mnuFile"))),
                 (QStringList{"&New Project\tCtrl+N [1100]", "&Open BDC...\tCtrl+O [1200]",
                              "&Import Data File...\tCtrl+I [1700]", "&Close [1300]", "-",
                              "Open &Text File... [1600]", "-", "&Save\tCtrl+S [1400]",
                              "Save &As... [1400]", "-", "E&xit [1300]"}));
        QCOMPARE(
            Entries(data->findChild<QMenu*>(QStringLiteral("mnuEdit"))),
            (QStringList{"Column &Properties... [2400]", "-", "Insert Row [2300]",
                         "Delete Row [2300]", "Insert Column [2300]", "Delete Column [2300]"}));
        QCOMPARE(Entries(data->findChild<QMenu*>(QStringLiteral("mnuAnalysis"))),
                 (QStringList{"&Check Data [5100]", "&Run\tCtrl+R [5200]", "-",
                              "&Show Results [5300]"}));
        // The data window shares the frame's Help menu as its last menu.
        QCOMPARE(data->childMenus().constLast(), m_frame->helpMenu());
        for (const char* name : {"mnuChangeHeader", "mnuInsertRow", "mnuDeleteRow",
                                 "mnuInsertColumn", "mnuDeleteColumn"}) {
            QVERIFY2(action(name)->isEnabled(), name);
        }
        // One action per command the frame shares.
        QCOMPARE(data->findChild<QMenu*>(QStringLiteral("mnuFile"))->actions().constLast(),
                 m_frame->exitAction());

        // The data window's New and Open (its keys too) start a second
        // instance, told to open a new project or nothing.
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame);
        QTest::keyClick(data->sheet(), Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(data->sheet(), Qt::Key_O, Qt::ControlModifier);
        // Each key starts one new instance with its switch. No file dialog is asked for, and the
        // frame still has just its one data window.
        QCOMPARE(m_workbench->desktop.instances, (QStringList{"/n", "/o"}));
        QVERIFY(m_workbench->dialogs.requests.isEmpty());
        QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
    }

    void showsTheHeaderRowsAndTheCorner()
    {
        frmData* data = open(NewProject());
        DataSheetView* sheet = data->sheet();
        auto* header = static_cast<SheetHeaderView*>(sheet->horizontalHeader());
        QCOMPARE(header->height(), header->typeRowHeight() + header->labelRowHeight());
        // The label row is 80 points high at the header's DPI: at 96 DPI that is 80 * 96 / 72 =
        // 106.7, rounded to 107 pixels.
        QCOMPARE(header->labelRowHeight(), qRound(80 * header->logicalDpiY() / 72.0));
        QCOMPARE(header->typeRowHeight(), sheet->verticalHeader()->defaultSectionSize());
        // Section 19 is column 20, so a new project has at least 20 columns, all labelled "Col N".
        QCOMPARE(sheet->model()->headerData(19, Qt::Horizontal).toString(),
                 QStringLiteral("Col 20"));
        QCOMPARE(sheet->palette().color(QPalette::Highlight), QColor(159, 207, 207));
        QCOMPARE(sheet->gridStyle(), Qt::SolidLine);

        // The corner shows "Type" over "Label".
        const QImage corner = sheet->findChild<QAbstractButton*>()->grab().toImage();
        // A pixel near the corner's top-left shows the corner's grey; its height spans both header
        // rows.
        QCOMPARE(corner.pixelColor(3, 3), QColor(192, 192, 192));
        QCOMPARE(corner.height(), header->height());
    }

    void typingEntersTextsAndTheKeysMoveOn()
    {
        frmData* data = open(NewProject());
        DataSheetView* sheet = data->sheet();
        clickCell(sheet, 1, 1);
        type("12");
        // Row 1, column 1 now holds "12", and Return moved the active cell down to row 2.
        QTest::keyClick(focused(), Qt::Key_Return); // ends the edit, moves down
        QCOMPARE(text(data, 1, 1), QStringLiteral("12"));
        QCOMPARE(sheet->activeCell(), (CellRef{2, 1}));
        type("7");
        QTest::keyClick(focused(), Qt::Key_Right); // an arrow ends the edit and moves
        QCOMPARE(text(data, 2, 1), QStringLiteral("7"));
        QCOMPARE(sheet->activeCell(), (CellRef{2, 2}));
        type("x");
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(text(data, 2, 2), QStringLiteral("x"));
        QCOMPARE(sheet->activeCell(), (CellRef{2, 3}));

        // Typing replaces the text of a cell.
        clickCell(sheet, 1, 1);
        type("5");
        QTest::keyClick(focused(), Qt::Key_Up);
        QCOMPARE(text(data, 1, 1), QStringLiteral("5"));
        // Up from row 1 cannot move, so the active cell stays where it was.
        QCOMPARE(sheet->activeCell(), (CellRef{1, 1}));
        QVERIFY(data->project().modified);

        // The sheet's own clipboard keys do nothing.
        QTest::keyClick(sheet, Qt::Key_V, Qt::ControlModifier);
        // The sheet's own paste shortcut is not bound to anything.
        QCOMPARE(text(data, 1, 1), QStringLiteral("5"));
    }

    void numberCellsRefuseLetters()
    {
        frmData* data = open(test::MakeProject({{"C", "F5.2", "Age", {"1", "2"}}}));
        clickCell(data->sheet(), 1, 1);
        type("ab3");
        // The in-cell editor of a numeric column keeps only the digit, and the F5.2 format then
        // shows it with two decimals.
        QCOMPARE(qobject_cast<QLineEdit*>(focused())->text(), QStringLiteral("3"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(text(data, 1, 1), QStringLiteral("3.00"));
    }

    void ctrlArrowsFollowTheRuns()
    {
        frmData* data = open(runsProject(20, false));
        DataSheetView* sheet = data->sheet();
        clickCell(sheet, 2, 2);
        // Column 2 holds values in rows 1 to 5 and 11. From row 2, inside the first run, Ctrl+Down
        // stops at the run's end, row 5. From there it stops at row 10, the last blank before the
        // next value. From row 10 it goes to 11, because row 12 is blank.
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(sheet->activeCell(), (CellRef{5, 2}));
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(sheet->activeCell(), (CellRef{10, 2}));
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ControlModifier); // row 12 blank
        QCOMPARE(sheet->activeCell(), (CellRef{11, 2}));
        clickCell(sheet, 2, 1);
        QTest::keyClick(sheet, Qt::Key_Up, Qt::ControlModifier); // row 1 stays
        QCOMPARE(sheet->activeCell(), (CellRef{1, 2}));
        clickCell(sheet, 3, 1);
        QTest::keyClick(sheet, Qt::Key_Right, Qt::ControlModifier); // last column stays
        QCOMPARE(sheet->activeCell(), (CellRef{1, 3}));

        // Ctrl+Shift+Down with rows 2 … 3 selected, active cell in row 2.
        clickCell(sheet, 2, 2);
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ShiftModifier);
        // A selection reads left column, top row, right column, bottom row, so this is column 2,
        // rows 2 to 3.
        QCOMPARE(sheet->selection(), (SheetSelection{2, 2, 2, 3}));
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        // Ctrl+Shift+Down extends the bottom edge to the run's end at row 5 and keeps the active
        // cell in row 2.
        QCOMPARE(sheet->selection(), (SheetSelection{2, 2, 2, 5}));
        QCOMPARE(sheet->activeCell(), (CellRef{2, 2}));

        // With row 12 filled the run starting at row 11 goes on to it; a
        // cell holding a space is filled.
        frmData* filled = open(runsProject(20, true), false);
        filled->project().sheet.setCellText(13, 2, " ");
        clickCell(filled->sheet(), 2, 10);
        QTest::keyClick(filled->sheet(), Qt::Key_Down, Qt::ControlModifier);
        // Rows 11, 12 and 13 are now all filled, so from the blank row 10 the run is followed to
        // row 13.
        QCOMPARE(filled->sheet()->activeCell(), (CellRef{13, 2}));
    }

    void deleteClearsAWholeColumnButNotItsHeader()
    {
        frmData* data = open(test::MakeProject(
            {{"R", "I1", "Resp 1", {"1", "0"}}, {"C", "F4.1", "Age", {"20", "31"}}}));
        // A click in the label row selects the whole column. Escape closes the editor that opened
        // without changing the label.
        clickHeader(data->sheet(), 2, kLabelRow); // selects the column, opens the editor
        QTest::keyClick(data->labelEditor(), Qt::Key_Escape);
        QCOMPARE(data->sheet()->selection(), (SheetSelection{2, kAllRows, 2, kAllRows}));
        QTest::keyClick(data->sheet(), Qt::Key_Delete);
        QCOMPARE(text(data, 1, 2), QString());
        QCOMPARE(text(data, 2, 2), QString());
        QCOMPARE(text(data, 1, 1), QStringLiteral("1"));
        QCOMPARE(data->project().column(2).label, "Age");
        QCOMPARE(data->project().column(2).typeCode, "C");
        undo(data);
        // The restored value shows as "31.0" under the column's F4.1 format.
        QCOMPARE(text(data, 2, 2), QStringLiteral("31.0"));
    }

    void insertsAndDeletesColumnsAndRowsWithTheirLabels()
    {
        Project project = NewProject();
        project.sheet.setColumnCount(5);
        project.sheet.setCellText(1, 3, "c3");
        frmData* data = open(std::move(project));
        DataSheetView* sheet = data->sheet();
        // Columns 3 … 4 selected, the active cell in column 3.
        clickHeader(sheet, 3, kTypeRow);
        QTest::keyClick(data->typeList(), Qt::Key_Escape); // commits "no type" again
        // Shift with a click on column 4's label row extends the column selection from column 3.
        QTest::mouseClick(sheet->horizontalHeader()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          headerPoint(sheet, 4, kLabelRow));
        QTest::keyClick(data->labelEditor(), Qt::Key_Escape);
        QCOMPARE(sheet->selection(), (SheetSelection{3, kAllRows, 4, kAllRows}));
        QCOMPARE(sheet->activeCell().column, 3);
        action("mnuInsertColumn")->trigger();
        // As many columns as are selected, two here, are inserted before column 3. The new ones
        // are typed X, the labels read Col 1 to Col 7 in order, and "c3" moves to column 5.
        QCOMPARE(labels(data),
                 (QStringList{"Col 1", "Col 2", "Col 3", "Col 4", "Col 5", "Col 6", "Col 7"}));
        QCOMPARE(data->project().column(3).typeCode, "X");
        QCOMPARE(data->project().column(4).typeCode, "X");
        QCOMPARE(text(data, 1, 5), QStringLiteral("c3"));

        // Deleting column 2 leaves the labels as they were.
        rightClickHeader(sheet, 2, kTypeRow);
        closePopup(data);
        action("mnuDeleteColumn")->trigger();
        // Column 2 is removed with its label, and the labels of the others are kept rather than
        // renumbered.
        QCOMPARE(labels(data), (QStringList{"Col 1", "Col 3", "Col 4", "Col 5", "Col 6", "Col 7"}));

        // A row through its number.
        QTest::mouseClick(sheet->verticalHeader()->viewport(), Qt::LeftButton, {},
                          rowNumberPoint(sheet, 1));
        action("mnuInsertRow")->trigger();
        // A new project has 20 rows; inserting before row 1 moves "c3" down to row 2.
        QCOMPARE(data->project().rowCount(), 21);
        QCOMPARE(text(data, 2, 4), QStringLiteral("c3"));
        action("mnuDeleteRow")->trigger();
        QCOMPARE(text(data, 1, 4), QStringLiteral("c3"));

        // The four undos take back the row delete, the row insert, the column delete and the
        // column insert, in that order.
        undo(data);
        undo(data);
        undo(data);
        undo(data);
        QCOMPARE(labels(data), (QStringList{"Col 1", "Col 2", "Col 3", "Col 4", "Col 5"}));
        QCOMPARE(text(data, 1, 3), QStringLiteral("c3"));
        redo(data);
        QCOMPARE(data->project().columnCount(), 7);
    }

    void deletingTheOnlyRowOrColumnOnlyMarksTheProject()
    {
        // A one-cell project. The flag is cleared so the test can see that the deletions set it.
        frmData* data = open(test::MakeProject({{"", "", "Col 1", {"v"}}}));
        data->project().modified = false;
        QTest::mouseClick(data->sheet()->verticalHeader()->viewport(), Qt::LeftButton, {},
                          rowNumberPoint(data->sheet(), 1));
        action("mnuDeleteRow")->trigger();
        clickHeader(data->sheet(), 1, kTypeRow);
        QTest::keyClick(data->typeList(), Qt::Key_Escape);
        action("mnuDeleteColumn")->trigger();
        // Neither deletion removes anything, and the value stays, but the project is marked
        // modified.
        QCOMPARE(data->project().rowCount(), 1);
        QCOMPARE(data->project().columnCount(), 1);
        QCOMPARE(text(data, 1, 1), QStringLiteral("v"));
        QVERIFY(data->project().modified);
    }

    void rightClicksEnableTheCommandsAndShowThePopUp()
    {
        frmData* data = open(NewProject());
        DataSheetView* sheet = data->sheet();
        QMenu* popup = data->popupMenu();

        // The corner cells: nothing at all.
        QAbstractButton* corner = sheet->findChild<QAbstractButton*>();
        // A right click on the corner opens no pop-up and changes no command.
        QTest::mouseClick(corner, Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!popup->isVisible());
        QVERIFY(action("mnuInsertRow")->isEnabled());

        // A data cell outside the selection: active, Column Properties only.
        QTest::mouseClick(sheet->viewport(), Qt::RightButton, {}, cellPoint(sheet, 3, 4));
        QCOMPARE(sheet->activeCell(), (CellRef{4, 3}));
        QVERIFY(!popup->isVisible());
        QVERIFY(action("mnuChangeHeader")->isEnabled());
        for (const char* name :
             {"mnuInsertRow", "mnuDeleteRow", "mnuInsertColumn", "mnuDeleteColumn"}) {
            QVERIFY2(!action(name)->isEnabled(), name);
        }

        // The type-row cell of column 4: the column pop-up.
        rightClickHeader(sheet, 4, kTypeRow);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(Entries(popup), (QStringList{"Column Properties... [2400]", "-",
                                              "Insert Column [2300]", "Delete Column [2300]"}));
        // A click on a header row turns dragging off in the sheet; clicking a row number turns it
        // back on.
        QVERIFY(!sheet->dragEnabled()); // no dragging from a header row
        closePopup(data);
        QVERIFY(action("mnuInsertColumn")->isEnabled());
        QVERIFY(!action("mnuInsertRow")->isEnabled());

        // A row number: the row pop-up, and dragging is on again.
        QTest::mouseClick(sheet->verticalHeader()->viewport(), Qt::RightButton, {},
                          rowNumberPoint(sheet, 6));
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(Entries(popup), (QStringList{"Insert Row [2300]", "Delete Row [2300]"}));
        QVERIFY(sheet->dragEnabled());
        // The pop-up holds its hidden actions too, so this index counts entries that Entries
        // leaves out.
        popup->actions().at(3)->trigger(); // Insert Row
        closePopup(data);
        QCOMPARE(data->project().rowCount(), 21);

        // A left click on the corner selects everything and disables all five.
        QTest::mouseClick(corner, Qt::LeftButton, {}, QPoint(5, 5));
        // After the corner click the whole sheet is selected, and none of the five commands
        // applies to that.
        QCOMPARE(KindOfSelection(sheet->selection()), SelectionKind::WholeSheet);
        for (const char* name : {"mnuChangeHeader", "mnuInsertRow", "mnuDeleteRow",
                                 "mnuInsertColumn", "mnuDeleteColumn"}) {
            QVERIFY2(!action(name)->isEnabled(), name);
        }
    }

    void theTypeListCommitsAndRelabels()
    {
        frmData* data = open(NewProject());
        DataSheetView* sheet = data->sheet();
        TypeList* list = data->typeList();
        clickHeader(sheet, 5, kTypeRow);
        QVERIFY(list->isVisible());
        QVERIFY(list->selectedItems().isEmpty());
        const QRect cell = sheet->headerCellRect(5, kTypeRow);
        // The list opens at the top-left of the clicked header cell, mapped into the data window's
        // coordinates.
        QCOMPARE(list->pos(), sheet->mapTo(data, cell.topLeft()));
        QTest::keyClick(list, Qt::Key_Down); // moves, does not commit
        QVERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Escape); // commits the selected item
        QVERIFY(!list->isVisible());
        // Down from no selection moves to the first row, the response role; Escape commits it, and
        // the column is relabelled "Resp 5".
        QCOMPARE(data->project().column(5).typeCode, "R");
        QCOMPARE(data->project().column(1).typeCode, "R");
        QCOMPARE(data->project().column(5).label, "Resp 5");
        QCOMPARE(sheet->model()->headerData(4, Qt::Horizontal, DataSheetModel::TypeRole),
                 QVariant(QStringLiteral("R")));
        QVERIFY(data->project().modified);

        // A letter chooses its role; the click that opens the list is no commit.
        clickHeader(sheet, 6, kTypeRow);
        QVERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_C);
        QCOMPARE(data->project().column(6).typeCode, "C");
        // Choosing C for column 6 also affects the columns to its right: column 20 ends up
        // labelled "Cov 15", the fifteenth of columns 6 to 20.
        QCOMPARE(data->project().column(20).label, "Cov 15");

        // Pressed and released over the list: commits the item under the mouse.
        clickHeader(sheet, 1, kTypeRow);
        // Column 1's role is response, so the list opens with row 0 current.
        QCOMPARE(list->currentRow(), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(4)).center());
        QVERIFY(!list->isVisible());
        // Row 4 is "X - skip", and the label goes back to the plain "Col 1".
        QCOMPARE(data->project().column(1).typeCode, "X");
        QCOMPARE(data->project().column(1).label, "Col 1");

        // Near the window's right edge it lines up with the cell's right edge.
        sheet->horizontalScrollBar()->setValue(sheet->horizontalScrollBar()->maximum());
        clickHeader(sheet, 20, kTypeRow);
        const QRect last = sheet->headerCellRect(20, kTypeRow);
        const QPoint lastRight = sheet->mapTo(data, last.topRight());
        // The list would run past the window if it were placed at the cell's left edge, so it is
        // moved left until its right edge meets the cell's right edge.
        QVERIFY(sheet->mapTo(data, last.topLeft()).x() + list->width() > data->width());
        QCOMPARE(list->geometry().right(), lastRight.x());
        QTest::keyClick(list, Qt::Key_Return);

        undo(data);
        undo(data);
        // The two undos take back the commits on column 1 and column 6; the Return on column 20 is
        // not counted as a third step to undo here.
        QCOMPARE(data->project().column(6).typeCode, "");
        QCOMPARE(data->project().column(1).typeCode, "R");
    }

    void theLabelEditorMarksRealChangesOnly()
    {
        frmData* data = open(NewProject());
        data->project().modified = false;
        LabelEditor* editor = data->labelEditor();
        clickHeader(data->sheet(), 2, kLabelRow);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("Col 2"));
        // Return with the label unchanged closes the editor without marking the project or pushing
        // an undo step.
        QTest::keyClick(editor, Qt::Key_Return); // unchanged
        QVERIFY(!editor->isVisible());
        QVERIFY(!data->project().modified);
        QCOMPARE(data->undoStack().count(), 0);

        clickHeader(data->sheet(), 2, kLabelRow);
        editor->selectAll();
        QTest::keyClicks(editor, "Intercept1"); // at most 8 characters
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor keeps at most 8 characters, so "Intercept1" is stored as its first eight.
        QCOMPARE(data->project().column(2).label, "Intercep");
        QVERIFY(data->project().modified);

        // Leaving it commits too.
        clickHeader(data->sheet(), 3, kLabelRow);
        editor->selectAll();
        QTest::keyClicks(editor, "Age");
        // Clicking a cell closes the editor and commits what was typed.
        clickCell(data->sheet(), 1, 1);
        QVERIFY(!editor->isVisible());
        QCOMPARE(data->project().column(3).label, "Age");
        undo(data);
        QCOMPARE(data->project().column(3).label, "Col 3");
    }

    // Closing a header editor by a key hands the keys back to the sheet: the
    // next letters typed must not replace the title.
    void typingAfterAHeaderEditGoesToTheSheet_data()
    {
        // Each row pairs a header row with the key that closes its editor: Escape and Enter for
        // the label editor, C and Escape for the type list.
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<int>("key");
        QTest::newRow("label, Escape") << int(kLabelRow) << int(Qt::Key_Escape);
        QTest::newRow("label, Enter") << int(kLabelRow) << int(Qt::Key_Return);
        QTest::newRow("type, C") << int(kTypeRow) << int(Qt::Key_C);
        QTest::newRow("type, Escape") << int(kTypeRow) << int(Qt::Key_Escape);
    }

    void typingAfterAHeaderEditGoesToTheSheet()
    {
        QFETCH(int, headerRow);
        QFETCH(int, key);
        frmData* data = open(NewProject());
        DataSheetView* sheet = data->sheet();
        auto* title = data->findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        // Puts the focus in the title box and types there first, so the test can check that later
        // typing no longer reaches it.
        QTest::mouseClick(title, Qt::LeftButton);
        QCOMPARE(focused(), static_cast<QWidget*>(title));
        type("study");
        clickHeader(sheet, 2, headerRow);
        QWidget* editor = headerRow == kTypeRow ? static_cast<QWidget*>(data->typeList())
                                                : static_cast<QWidget*>(data->labelEditor());
        QVERIFY(editor->isVisible());
        QTest::keyClick(editor, static_cast<Qt::Key>(key));
        QVERIFY(!editor->isVisible());
        QCOMPARE(focused(), static_cast<QWidget*>(sheet));
        type("zz");
        QCOMPARE(title->text(), QStringLiteral("study"));
        QTest::keyClick(focused(), Qt::Key_Return);
        // The letters start an edit in the active cell, row 1 of column 2, and Return stores them.
        QCOMPARE(text(data, 1, 2), QStringLiteral("zz"));
    }

    // Leaving a header editor by a click leaves the focus where the click put it.
    void clickingElsewhereKeepsTheFocusThere()
    {
        frmData* data = open(NewProject());
        auto* title = data->findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        clickHeader(data->sheet(), 3, kLabelRow);
        // A click in the title box closes the label editor, and the focus stays in the title box.
        QTest::mouseClick(title, Qt::LeftButton);
        QVERIFY(!data->labelEditor()->isVisible());
        QCOMPARE(focused(), static_cast<QWidget*>(title));
        clickHeader(data->sheet(), 3, kTypeRow);
        QVERIFY(data->typeList()->isVisible());
        QTest::mouseClick(title, Qt::LeftButton);
        QVERIFY(!data->typeList()->isVisible());
        QCOMPARE(focused(), static_cast<QWidget*>(title));
    }

    // Whole rows extended with Ctrl+Shift+Down stay whole rows: the Edit menu
    // keeps offering the row commands, and the sheet does not scroll sideways.
    void extendingWholeRowsByKeysKeepsTheRowCommands()
    {
        Project project = runsProject(20, false);
        project.sheet.setColumnCount(20);
        frmData* data = open(std::move(project));
        DataSheetView* sheet = data->sheet();
        QTest::mouseClick(sheet->verticalHeader()->viewport(), Qt::LeftButton, {},
                          rowNumberPoint(sheet, 11));
        // A click on row number 11 selects the whole row; kAllColumns stands in both column slots.
        QCOMPARE(sheet->selection(), (SheetSelection{kAllColumns, 11, kAllColumns, 11}));
        QVERIFY(action("mnuDeleteRow")->isEnabled());
        QVERIFY(!action("mnuChangeHeader")->isEnabled());
        const int scrolled = sheet->horizontalScrollBar()->value();

        QTest::keyClick(sheet, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
        // Row 11 holds the last value in column 2, so Ctrl+Shift+Down extends the selection to the
        // last row, 20.
        QCOMPARE(sheet->selection(), (SheetSelection{kAllColumns, 11, kAllColumns, 20}));
        QCOMPARE(KindOfSelection(sheet->selection()), SelectionKind::Rows);
        QVERIFY(action("mnuDeleteRow")->isEnabled());
        QVERIFY(action("mnuInsertRow")->isEnabled());
        QVERIFY(!action("mnuChangeHeader")->isEnabled());
        QVERIFY(!action("mnuDeleteColumn")->isEnabled());
        // Extending by keys must not change the horizontal scroll position.
        QCOMPARE(sheet->horizontalScrollBar()->value(), scrolled);
        action("mnuDeleteRow")->trigger();
        // Rows 11 to 20 are deleted, leaving 10 rows.
        QCOMPARE(data->project().rowCount(), 10);

        // Shift+Down and Shift+Up too; whole columns stay whole columns.
        clickCell(sheet, 2, 3);
        QTest::mouseClick(sheet->verticalHeader()->viewport(), Qt::LeftButton, {},
                          rowNumberPoint(sheet, 4));
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(sheet, Qt::Key_Down, Qt::ShiftModifier);
        // Each Shift+Down adds a whole row, giving rows 4 to 6; Shift+Up takes one back, giving
        // rows 4 to 5.
        QCOMPARE(sheet->selection(), (SheetSelection{kAllColumns, 4, kAllColumns, 6}));
        QTest::keyClick(sheet, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(sheet->selection(), (SheetSelection{kAllColumns, 4, kAllColumns, 5}));
        QVERIFY(action("mnuDeleteRow")->isEnabled());
        clickHeader(sheet, 3, kTypeRow);
        QTest::keyClick(data->typeList(), Qt::Key_Escape);
        QTest::keyClick(sheet, Qt::Key_Right, Qt::ShiftModifier);
        // Shift+Right from column 3 adds column 4 as a whole column.
        QCOMPARE(sheet->selection(), (SheetSelection{3, kAllRows, 4, kAllRows}));
        QVERIFY(action("mnuDeleteColumn")->isEnabled());
        QVERIFY(!action("mnuDeleteRow")->isEnabled());

        // Only clicks update the items: a key that moves to a single cell
        // leaves those of the rows clicked before.
        QTest::mouseClick(sheet->verticalHeader()->viewport(), Qt::LeftButton, {},
                          rowNumberPoint(sheet, 4));
        QTest::keyClick(sheet, Qt::Key_Right);
        QCOMPARE(KindOfSelection(sheet->selection()), SelectionKind::Cells);
        QVERIFY(!action("mnuChangeHeader")->isEnabled());
        QVERIFY(action("mnuDeleteRow")->isEnabled());
    }

    void formulasShowTheirValues()
    {
        frmData* data = open(NewProject());
        DataSheetView* sheet = data->sheet();
        clickCell(sheet, 1, 1);
        type("4");
        QTest::keyClick(focused(), Qt::Key_Return);
        type("=A1*2.5");
        QTest::keyClick(focused(), Qt::Key_Return);
        // A1 holds 4, so 4 * 2.5 shows "10"; the formula itself stays in the sheet.
        QCOMPARE(text(data, 2, 1), QStringLiteral("10"));
        QCOMPARE(data->project().sheet.formula(2, 1), "=A1*2.5");

        clickCell(sheet, 1, 1);
        type("6");
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(text(data, 2, 1), QStringLiteral("15")); // recalculated

        // Editing a formula cell shows its formula.
        clickCell(sheet, 1, 2);
        // F2 edits the cell, and its editor holds the formula rather than the value.
        QTest::keyClick(sheet, Qt::Key_F2);
        QCOMPARE(qobject_cast<QLineEdit*>(focused())->text(), QStringLiteral("=A1*2.5"));
        QTest::keyClick(focused(), Qt::Key_Escape);

        clickCell(sheet, 2, 1);
        type("=A1/0");
        QTest::keyClick(focused(), Qt::Key_Return);
        // Division by zero shows "#DIV/0!" in the cell.
        QCOMPARE(text(data, 1, 2), QStringLiteral("#DIV/0!"));
        clickCell(sheet, 3, 1);
        type("=C2+1");
        QTest::keyClick(focused(), Qt::Key_Return);
        type("=C1+1");
        QTest::keyClick(focused(), Qt::Key_Return);
        // C1 and C2 refer to each other, so both show "#CYCLE!".
        QCOMPARE(text(data, 1, 3), QStringLiteral("#CYCLE!"));
        QCOMPARE(text(data, 2, 3), QStringLiteral("#CYCLE!"));

        undo(data);
        // Undo removes C2's formula, so C1 reads the blank C2 as 0 and shows 1.
        QCOMPARE(text(data, 1, 3), QStringLiteral("1"));
    }

    void aKeyReleasedOnAnEqualsTextMakesItAFormula()
    {
        Project project = NewProject();
        project.sheet.setCellText(1, 1, "=2*21");
        frmData* data = open(std::move(project));
        clickCell(data->sheet(), 1, 1);
        QTest::keyClick(data->sheet(), Qt::Key_Down);
        // Arrow keys and Ctrl+C leave the text as it is; Home, released on the cell, turns "=2*21"
        // into a formula showing 42.
        QTest::keyClick(data->sheet(), Qt::Key_Up); // arrow keys leave it
        QCOMPARE(text(data, 1, 1), QStringLiteral("=2*21"));
        QTest::keyClick(data->sheet(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(text(data, 1, 1), QStringLiteral("=2*21"));
        QTest::keyClick(data->sheet(), Qt::Key_Home);
        QCOMPARE(text(data, 1, 1), QStringLiteral("42"));
        undo(data); // and the release of Ctrl+Z does not make it again
        QCOMPARE(text(data, 1, 1), QStringLiteral("=2*21"));
    }

    void checkDataOpensTheReport()
    {
        QTemporaryDir folder;
        // Points the program folder at the temporary folder, which is where the report is
        // expected.
        m_workbench->program.directory = QDir(folder.path()).absolutePath().toStdString() + "/";
        frmData* data = open(test::MakeProject(
            {{"R", "I1", "Resp 1", {"1", "0", "1"}}, {"C", "F4.1", "Age", {"20", "31", "40"}}}));
        action("mnuCheckData")->trigger();
        // Check Data first saves the project, so the untitled window takes the name
        // "Untitled.bdc".
        QCOMPARE(data->windowTitle(), QStringLiteral("Untitled.bdc[*]"));
        const QString report = folder.filePath(QStringLiteral("Untitled.err"));
        QVERIFY(QFile::exists(report));
        const QList<frmTextFileViewer*> viewers = m_frame->findChildren<frmTextFileViewer*>();
        // Exactly one text viewer opens, on the report file.
        QCOMPARE(viewers.size(), 1);
        QCOMPARE(viewers.front()->fileName(), report);
    }

    void ctrlRRunsTheEngineAndShowsItsOutput()
    {
        QTemporaryDir program;
        // The run looks for the engine in the program folder; the scripted
        // one in its place writes the output beside the input it is given.
        test::WriteBytes(program.filePath(QStringLiteral("BREVOL")), "engine");
        m_workbench->program.directory = QDir(program.path()).absolutePath().toStdString() + "/";
        // The workbench's run hook takes the command line's second argument as the base path and
        // writes its output beside it with a CRLF ending. The viewer then shows the text with LF
        // only.
        m_workbench->engine.onRun = [](const std::string& commandLine) {
            const std::string base = SplitCommandLine(commandLine).at(1);
            test::WriteBytes(base + ".out", "Stand-in engine\r\n");
            return 0;
        };
        QTemporaryDir folder;
        Project project = test::MakeProject({{"R", "I1", "Q1", {"0", "1", "1", "0"}},
                                             {"R", "I1", "Q2", {"1", "0", "1", "9"}},
                                             {"C", "F5.1", "Age", {"34.5", "22", "41", "50"}}});
        SetFileName(project, folder.filePath(QStringLiteral("study.bdc")).toStdString());
        frmData* data = open(std::move(project));

        QTest::keyClick(data->sheet(), Qt::Key_R, Qt::ControlModifier);
        QList<frmTextFileViewer*> viewers;
        // The viewer opens asynchronously, so the test waits until there is exactly one.
        QTRY_VERIFY((viewers = m_frame->viewerWindows()).size() == 1);
        QCOMPARE(viewers.constFirst()->fileName(), folder.filePath(QStringLiteral("study.out")));
        QVERIFY(viewers.constFirst()->text().startsWith(QStringLiteral("Stand-in engine\n")));
        QCOMPARE(data->windowTitle(), QStringLiteral("study.bdc[*]"));
        // The run must not ask any question or show a message.
        QVERIFY(m_workbench->messages.asked.empty());
        QCOMPARE(m_workbench->engine.commandLines.size(), 1u);
    }

private:
    frmData* open(Project project, bool closeOthers = true)
    {
        if (closeOthers) {
            // Without the close question: what the earlier steps changed goes.
            for (QMdiSubWindow* window : m_frame->mdiArea()->subWindowList()) {
                if (auto* data = qobject_cast<frmData*>(window->widget())) {
                    // With every data window marked unmodified, closing them all asks no save
                    // question.
                    data->project().modified = false;
                }
            }
            m_frame->mdiArea()->closeAllSubWindows();
        }
        // Opens with the default start, unlike the dialog test's opened-file start.
        auto* data = new frmData(std::move(project), m_workbench->services, *m_frame);
        QMdiSubWindow* window = m_frame->addChild(data);
        window->showMaximized();
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame);
        data->sheet()->setFocus();
        return data;
    }

    QAction* action(const char* name) const
    {
        // The commands of the active data window. A second window opened with closeOthers false
        // becomes the active one.
        frmData* data = qobject_cast<frmData*>(m_frame->mdiArea()->activeSubWindow()->widget());
        return data->findChild<QAction*>(QLatin1String(name));
    }

    static Project runsProject(int rows, bool row12Filled)
    {
        // Three columns. Column 2 holds "v" in rows 1 to 5 and 11, and in row 12 too when asked.
        // These runs are what the Ctrl+arrow tests follow.
        Project project = NewProject();
        project.sheet.setRowCount(rows);
        project.sheet.setColumnCount(3);
        for (int r : {1, 2, 3, 4, 5, 11}) {
            project.sheet.setCellText(r, 2, "v");
        }
        if (row12Filled) {
            project.sheet.setCellText(12, 2, "v");
        }
        return project;
    }

    static QPoint cellPoint(DataSheetView* sheet, int column, int row)
    {
        // Column before row, both 1-based. It scrolls first, so the returned centre lies inside
        // the viewport.
        const QModelIndex index = sheet->model()->index(row - 1, column - 1);
        sheet->scrollTo(index);
        return sheet->visualRect(index).center();
    }

    static void clickCell(DataSheetView* sheet, int column, int row)
    {
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, cellPoint(sheet, column, row));
    }

    static QPoint headerPoint(DataSheetView* sheet, int column, int headerRow)
    {
        auto* header = static_cast<SheetHeaderView*>(sheet->horizontalHeader());
        // The centre of the column's section. The y value falls halfway down the type row, or
        // halfway down the label row below it.
        const int x =
            header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
        const int y = headerRow == kTypeRow
                          ? header->typeRowHeight() / 2
                          : header->typeRowHeight() + header->labelRowHeight() / 2;
        return QPoint(x, y);
    }

    static void clickHeader(DataSheetView* sheet, int column, int headerRow)
    {
        QTest::mouseClick(sheet->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          headerPoint(sheet, column, headerRow));
    }

    static void rightClickHeader(DataSheetView* sheet, int column, int headerRow)
    {
        QTest::mouseClick(sheet->horizontalHeader()->viewport(), Qt::RightButton, {},
                          headerPoint(sheet, column, headerRow));
    }

    static QPoint rowNumberPoint(DataSheetView* sheet, int row)
    {
        QHeaderView* header = sheet->verticalHeader();
        // The centre of the row's number cell in the row header.
        return QPoint(header->width() / 2,
                      header->sectionViewportPosition(row - 1) + header->sectionSize(row - 1) / 2);
    }

    static void closePopup(frmData* data)
    {
        data->popupMenu()->close();
        // Waits until the pop-up is really gone before the next click.
        QTRY_VERIFY(!data->popupMenu()->isVisible());
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    // Types into whatever has the focus, as the keyboard does.
    static void type(const QString& keys)
    {
        for (const QChar key : keys) {
            // Sends one key click per character, as its Latin-1 character, to whatever has the
            // focus at that moment, so focus moves caused by a key affect the keys after it.
            QTest::keyClick(focused(), key.toLatin1());
        }
    }

    // What the cell at (row, column) shows.
    static QString text(frmData* data, int row, int column)
    {
        return data->sheetModel()->data(data->sheetModel()->cellIndex(row, column)).toString();
    }

    // The labels of columns 1 to N from the project, in order.
    static QStringList labels(frmData* data)
    {
        QStringList labels;
        for (int c = 1; c <= data->project().columnCount(); ++c) {
            labels << QString::fromStdString(data->project().column(c).label);
        }
        return labels;
    }

    static void undo(frmData* data)
    {
        // Sent to the sheet so that the frame's shortcut handling is used, as it is for a user.
        QTest::keyClick(data->sheet(), Qt::Key_Z, Qt::ControlModifier);
    }

    static void redo(frmData* data)
    {
        QTest::keyClick(data->sheet(), Qt::Key_Y, Qt::ControlModifier);
    }

    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    // A guarded pointer, so cleanup does not delete a frame that has already been destroyed.
    QPointer<frmBrevol> m_frame;
};

QTEST_MAIN(DataWindowTest)
#include "DataWindowTest.moc"
