// The column properties dialog opened from the data window's Edit menu and
// pop-up menu, filled in with keys and clicks.

#include "common/FakeWorkbench.h"
#include "common/TemporaryConfig.h"
#include "common/TestProject.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MenuHelpKey.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/SheetHeaderView.h"
#include "windows/data/frmColProps.h"
#include "windows/data/frmData.h"
#include "windows/frame/frmBrevol.h"
#include "windows/help/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace brevol;

namespace {

// Finds a descendant of any depth by object name and type. Qt's findChild returns null when
// nothing matches, so a renamed control shows up as a null here.
template <typename T> T* Child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

} // namespace

// Each test builds its own frame, opens the survey project in a data window, selects a cell and
// triggers the Edit menu's Column Properties action. The dialog is modal and blocks inside that
// trigger, so every check on it runs from a zero-delay timer queued by whenDialogOpens before the
// trigger.
class ColumnPropertiesDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Every test gets its own temporary configuration, workbench and main frame. The frame is
    // shown and waited for until exposed, so that later clicks and focus changes reach a visible
    // window.
    void init()
    {
        m_config = std::make_unique<test::TemporaryConfig>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->resize(900, 700);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }

    // Teardown runs in reverse of init. The help window that the Help test may leave open goes
    // first, then the frame with its data windows. Deleting a null pointer is harmless, so tests
    // that never opened help need no check.
    void cleanup()
    {
        delete HelpWindow::Current();
        delete m_frame.data();
        m_workbench.reset();
        m_config.reset();
    }

    void showsTheColumnAndItsControls()
    {
        frmData* data = open(survey());
        // Column 4, row 2 is the weights column "Wt" with format F6.4, so the dialog should show
        // that label, that format and "sampling Weights" selected.
        clickCell(data, 4, 2);
        bool seen = false;
        whenDialogOpens([&](frmColProps* dialog) {
            seen = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Column Properties"));
            QVERIFY(dialog->isModal());
            QCOMPARE(Child<QLabel>(dialog, "lblHeader")->text(), QStringLiteral("Column Label: "));
            QCOMPARE(Child<QLabel>(dialog, "lblFormatCode")->text(),
                     QStringLiteral("Column Format: "));
            QCOMPARE(Child<QLabel>(dialog, "lblDecPlaces")->text(),
                     QStringLiteral("Column Type: "));
            auto* label = Child<QLineEdit>(dialog, "txtHeader");
            auto* format = Child<QLineEdit>(dialog, "txtFormatCode");
            auto* types = Child<QListWidget>(dialog, "lstType");
            QCOMPARE(label->text(), QStringLiteral("Wt"));
            QCOMPARE(label->selectedText(), QStringLiteral("Wt"));
            // The label box takes at most 8 characters and the format box 16.
            QCOMPARE(label->maxLength(), 8);
            QCOMPARE(format->text(), QStringLiteral("F6.4"));
            QCOMPARE(format->maxLength(), 16);
            QStringList captions;
            for (int i = 0; i < types->count(); ++i) {
                captions << types->item(i)->text();
            }
            // The list's order matters elsewhere: the tests click row 0 for a response, row 1 for
            // a covariate and row 4 for "X - skip".
            QCOMPARE(captions,
                     (QStringList{"Response variable", "Covariate", "response Frequencies",
                                  "sampling Weights", "X - skip"}));
            QCOMPARE(types->selectedItems().size(), 1);
            QCOMPARE(types->selectedItems().constFirst()->text(),
                     QStringLiteral("sampling Weights"));
            // The focus starts in the label box with its whole text selected, so typing at once
            // replaces the label.
            QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(label));
            // 2400 is the same topic as the Edit menu's Column Properties entry.
            QCOMPARE(HelpTopicOf(dialog), 2400);
            // A caption with a close box only; a window manager that
            // minimises it anyway gets it straight back.
            const Qt::WindowFlags flags = dialog->windowFlags();
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // Equal minimum and maximum sizes make the dialog fixed in size.
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            // QTRY_VERIFY keeps processing events until the dialog has put itself back to its
            // normal state, or the wait times out.
            dialog->setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(!dialog->isMinimized());
            QVERIFY(dialog->isVisible());

            // The tab order: label, format, type, OK, Cancel, Help.
            QStringList order;
            // Walks the focus chain from the label box, skipping hidden widgets and those that
            // take no focus, such as the captions, until six names are collected.
            QWidget* next = label;
            for (int i = 0; i < 6; ++i) {
                order << next->objectName();
                next = next->nextInFocusChain();
                while (next->focusPolicy() == Qt::NoFocus || !next->isVisible()) {
                    next = next->nextInFocusChain();
                }
            }
            QCOMPARE(order, (QStringList{"txtHeader", "txtFormatCode", "lstType", "cmdOK",
                                         "cmdCancel", "cmdHelp"}));
            QCOMPARE(Child<QPushButton>(dialog, "cmdHelp")->text(), QStringLiteral("&Help"));

            // The design's places in twips, or further where the font needs it.
            const QRect ok = Child<QPushButton>(dialog, "cmdOK")->geometry();
            // The OK button's left edge sits exactly 180 twips in. The other positions are lower
            // bounds, because a larger font may push controls further right or down.
            QCOMPARE(ok.left(), TwipsToPixelsX(180));
            QVERIFY(ok.top() >= TwipsToPixelsY(2190));
            QVERIFY(label->x() >= TwipsToPixelsX(1380));
            QCOMPARE(label->x(), format->x());
            QCOMPARE(label->x(), types->x());
            QVERIFY(types->y() > format->y() && format->y() > label->y());
            QVERIFY(Child<QPushButton>(dialog, "cmdCancel")->x() > ok.right());
            QVERIFY(types->height() >= TwipsToPixelsY(1035));

            // Cancel closes the dialog, which ends the modal loop and lets the trigger below
            // return.
            Child<QPushButton>(dialog, "cmdCancel")->click();
        });
        // Blocks until the dialog closes; the queued timer fires inside the dialog's own event
        // loop.
        action(data, "mnuChangeHeader")->trigger();
        QVERIFY(seen);
    }

    // Each row gives the column to open, the text typed into the format box, the list row to
    // click, and the type code, format code and label expected afterwards. A covariate with an
    // empty format is stored as X. A response with F5.0 is stored as I5, and the untitled column
    // is relabelled "Resp 2".
    void okAppliesTheFiveSteps_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<QString>("formatCode");
        QTest::addColumn<QString>("label");
        QTest::newRow("spaces around F8.2") << 3 << "  F8.2 " << 1 << "C"
                                            << "F8.2"
                                            << "Age";
        QTest::newRow("covariate without a format") << 5 << "" << 1 << "X"
                                                    << ""
                                                    << "Col 5";
        QTest::newRow("F5.0 for a response") << 5 << "F5.0" << 0 << "R"
                                             << "I5"
                                             << "Resp 2";
    }

    void okAppliesTheFiveSteps()
    {
        QFETCH(int, column);
        QFETCH(QString, format);
        QFETCH(int, type);
        QFETCH(QString, typeCode);
        QFETCH(QString, formatCode);
        QFETCH(QString, label);
        frmData* data = open(survey());
        // Row 1 of the chosen column; only the column matters to the dialog.
        clickCell(data, column, 1);
        whenDialogOpens([&](frmColProps* dialog) {
            auto* box = Child<QLineEdit>(dialog, "txtFormatCode");
            box->setFocus();
            box->selectAll();
            // Select-all followed by Delete empties the box, so the typed text replaces the old
            // format rather than adding to it.
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, format);
            auto* types = Child<QListWidget>(dialog, "lstType");
            // The click goes to the list's viewport, at the centre of the item's rectangle in
            // viewport coordinates.
            QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                              types->visualItemRect(types->item(type)).center());
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        action(data, "mnuChangeHeader")->trigger();
        // The trigger has returned, so the dialog is closed and its changes are already in the
        // project.
        const ColumnAttributes& spec = data->project().column(column);
        QCOMPARE(QString::fromStdString(spec.typeCode), typeCode);
        QCOMPARE(QString::fromStdString(spec.formatCode), formatCode);
        QCOMPARE(QString::fromStdString(spec.label), label);
        QVERIFY(data->project().modified);
        QCOMPARE(
            data->sheetModel()->headerData(column - 1, Qt::Horizontal, DataSheetModel::TypeRole),
            QVariant(typeCode));

        // One step to undo, everything with it.
        QApplication::setActiveWindow(m_frame);
        // The frame must be the active window for the Ctrl+Z shortcut to reach the undo command. A
        // single undo has to bring back the whole column record unchanged.
        QTest::keyClick(data->sheet(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(data->project().column(column), survey().column(column));
    }

    // A role's code letter picks it, as in the sheet's type list; a second R
    // stays on "Response variable".
    void letterKeysPickTheirRoles()
    {
        frmData* data = open(survey());
        clickCell(data, 6, 1); // no type yet
        whenDialogOpens([](frmColProps* dialog) {
            auto* types = Child<QListWidget>(dialog, "lstType");
            QTest::keyClick(dialog, Qt::Key_Tab);
            QTest::keyClick(dialog, Qt::Key_Tab);
            QCOMPARE(dialog->focusWidget(), static_cast<QWidget*>(types));
            // Gives the caption only when exactly one item is selected, so a missing or double
            // selection fails the comparison.
            const auto chosen = [types] {
                const QList<QListWidgetItem*> items = types->selectedItems();
                return items.size() == 1 ? items.constFirst()->text() : QString();
            };
            const std::pair<Qt::Key, const char*> steps[] = {
                {Qt::Key_W, "sampling Weights"},  {Qt::Key_R, "Response variable"},
                {Qt::Key_R, "Response variable"}, {Qt::Key_F, "response Frequencies"},
                {Qt::Key_X, "X - skip"},          {Qt::Key_C, "Covariate"},
                {Qt::Key_W, "sampling Weights"},
            };
            for (const auto& [key, caption] : steps) {
                QTest::keyClick(types, key);
                QCOMPARE(chosen(), QString::fromLatin1(caption));
            }
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        action(data, "mnuChangeHeader")->trigger();
        // The last key in the table is W, so that is the code kept.
        QCOMPARE(data->project().column(6).typeCode, std::string("W"));
    }

    void okWithoutAChangeOnlyFillsToTheRight()
    {
        frmData* data = open(survey());
        clickCell(data, 3, 1); // the covariate; columns 5 and 6 have no type
        whenDialogOpens([](frmColProps* dialog) {
            QTest::keyClick(Child<QLineEdit>(dialog, "txtHeader"), Qt::Key_Return); // OK
        });
        action(data, "mnuChangeHeader")->trigger();
        // The project stays unmodified even though the untyped columns to the right gained the
        // code C.
        QVERIFY(!data->project().modified);
        QCOMPARE(data->project().column(5).typeCode, std::string("C"));
        QCOMPARE(data->project().column(6).typeCode, std::string("C"));
        QCOMPARE(data->project().column(3).label, std::string("Age"));
    }

    void anUntypedColumnSelectsNothingAndStaysUntyped()
    {
        frmData* data = open(survey());
        clickCell(data, 6, 1);
        whenDialogOpens([](frmColProps* dialog) {
            // An untyped column opens with no role selected, and OK with nothing selected stores
            // no type.
            QVERIFY(Child<QListWidget>(dialog, "lstType")->selectedItems().isEmpty());
            Child<QPushButton>(dialog, "cmdOK")->click();
        });
        action(data, "mnuChangeHeader")->trigger();
        QCOMPARE(data->project().column(6).typeCode, std::string());
        QVERIFY(!data->project().modified);
    }

    void cancelChangesNothing()
    {
        frmData* data = open(survey());
        clickCell(data, 2, 1);
        whenDialogOpens([](frmColProps* dialog) {
            auto* label = Child<QLineEdit>(dialog, "txtHeader");
            // Appended to the selected label; the format box gets a "9", and the list gets the "X
            // - skip" row.
            QTest::keyClicks(label, "Changed");
            auto* format = Child<QLineEdit>(dialog, "txtFormatCode");
            format->setFocus();
            QTest::keyClicks(format, "9");
            auto* types = Child<QListWidget>(dialog, "lstType");
            QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                              types->visualItemRect(types->item(4)).center());
            Child<QPushButton>(dialog, "cmdCancel")->click();
        });
        action(data, "mnuChangeHeader")->trigger();
        QCOMPARE(data->project().column(2), survey().column(2));
        QVERIFY(!data->project().modified);
        // Cancel must leave no undo step, not even an empty one.
        QCOMPARE(data->undoStack().count(), 0);

        // Escape is Cancel too.
        whenDialogOpens([](frmColProps* dialog) {
            QTest::keyClicks(Child<QLineEdit>(dialog, "txtHeader"), "X");
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        action(data, "mnuChangeHeader")->trigger();
        QCOMPARE(data->project().column(2), survey().column(2));
    }

    void thePopUpOpensItForTheColumn()
    {
        frmData* data = open(survey());
        DataSheetView* sheet = data->sheet();
        auto* header = static_cast<SheetHeaderView*>(sheet->horizontalHeader());
        // Section 3 is column 4, "Wt". The point lies halfway down the type row, the upper of the
        // header's two rows.
        const QPoint typeCell(header->sectionViewportPosition(3) + header->sectionSize(3) / 2,
                              header->typeRowHeight() / 2);
        QTest::mouseClick(header->viewport(), Qt::RightButton, {}, typeCell);
        // The pop-up opens asynchronously, so the test waits until it is visible.
        QTRY_VERIFY(data->popupMenu()->isVisible());
        QString shownLabel;
        whenDialogOpens([&](frmColProps* dialog) {
            shownLabel = Child<QLineEdit>(dialog, "txtHeader")->text();
            dialog->reject();
        });
        // Column Properties is the pop-up's first action; triggering it opens the dialog for the
        // column that was right-clicked.
        QAction* properties = data->popupMenu()->actions().constFirst();
        QCOMPARE(properties->text(), QStringLiteral("Column Properties..."));
        properties->trigger();
        QCOMPARE(shownLabel, QStringLiteral("Wt"));
        // Closes the pop-up so it is not left open into teardown.
        data->popupMenu()->close();
    }

    void opensCentredOnThePointer()
    {
        frmData* data = open(survey());
        clickCell(data, 1, 1);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCursor::setPos(screen.center());
        // Skips on systems where the pointer cannot be moved, since the placement rule then cannot
        // be observed.
        if (QCursor::pos() != screen.center()) {
            QSKIP("This platform does not move the pointer");
        }
        QPoint centre;
        whenDialogOpens([&](frmColProps* dialog) {
            centre = dialog->frameGeometry().center();
            dialog->reject();
        });
        action(data, "mnuChangeHeader")->trigger();
        // Placed before the window system has drawn its frame, whose height
        // is guessed from the style's caption.
        QVERIFY2(qAbs(centre.x() - screen.center().x()) <= 4 &&
                     qAbs(centre.y() - screen.center().y()) <= 16,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));

        // Near the corner it stays on the screen.
        QCursor::setPos(screen.topLeft() + QPoint(3, 3));
        // Set to (-1, -1) so that a lambda that never ran cannot pass by chance.
        QPoint topLeft(-1, -1);
        whenDialogOpens([&](frmColProps* dialog) {
            topLeft = dialog->frameGeometry().topLeft();
            dialog->reject();
        });
        action(data, "mnuChangeHeader")->trigger();
        // With the pointer 3 pixels from the corner, centring would push the dialog off the
        // screen. It is clamped instead, so its frame starts exactly at the available area's
        // top-left.
        QCOMPARE(topLeft, screen.topLeft());
    }

    void helpOpensTheDialogsTopic()
    {
        // Points the program folder at the test data, where the help pages are found.
        m_workbench->program.directory = BREVOL_TEST_DATA "/help/program/";
        frmData* data = open(survey());
        clickCell(data, 1, 1);
        whenDialogOpens([](frmColProps* dialog) {
            Child<QPushButton>(dialog, "cmdHelp")->click();
            // Help opens the help window while the dialog stays open; cleanup deletes that window
            // afterwards.
            QVERIFY(HelpWindow::Current());
            QVERIFY(HelpWindow::Current()->page().path().endsWith(
                QStringLiteral("/column-roles.html")));
            dialog->reject();
        });
        action(data, "mnuChangeHeader")->trigger();
    }

private:
    // Six columns: two responses, a covariate, the weights "Wt", an untyped column with no format,
    // and an untyped column with F4.1. The modified flag is cleared so tests can tell whether an
    // action set it. A fresh copy is the reference for "nothing changed".
    static Project survey()
    {
        Project project = test::MakeProject({{"R", "I1", "Resp 1", {"1", "0"}},
                                             {"R", "I1", "Smoker", {"0", "1"}},
                                             {"C", "F5.1", "Age", {"34.5", "51"}},
                                             {"W", "F6.4", "Wt", {"0.5", "0.5"}},
                                             {"", "", "Col 5", {"3", "4"}},
                                             {"", "F4.1", "Col 6", {"1", "2"}}});
        project.modified = false;
        return project;
    }

    // Opens the project in a data window marked as opened from a file, shown maximised in the
    // frame. The frame is activated and the sheet focused so that keys and menu shortcuts reach
    // it.
    frmData* open(Project project)
    {
        auto* data = new frmData(std::move(project), m_workbench->services, *m_frame,
                                 frmData::Start::OpenedFile);
        QMdiSubWindow* window = m_frame->addChild(data);
        window->showMaximized();
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame);
        data->sheet()->setFocus();
        return data;
    }

    // Takes 1-based column then row. It scrolls first, so that the cell's visual rectangle lies
    // inside the viewport before the click.
    static void clickCell(frmData* data, int column, int row)
    {
        DataSheetView* sheet = data->sheet();
        const QModelIndex index = sheet->model()->index(row - 1, column - 1);
        sheet->scrollTo(index);
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(index).center());
    }

    // Looks the action up by object name among the data window's own children.
    static QAction* action(frmData* data, const char* name)
    {
        return data->findChild<QAction*>(QLatin1String(name));
    }

    // Runs `drive` on the dialog once it shows; a dialog still open after it
    // is cancelled, so that a failure cannot leave the test waiting.
    static void whenDialogOpens(std::function<void(frmColProps*)> drive)
    {
        // Must be called before the trigger. The zero-delay timer runs inside the modal loop that
        // the trigger starts. QVERIFY returns only from this lambda. The guard turns null if drive
        // destroyed the dialog, so reject is never called on a deleted object.
        QTimer::singleShot(0, [drive] {
            auto* dialog = qobject_cast<frmColProps*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QPointer<frmColProps> guard(dialog);
            drive(dialog);
            if (guard && guard->isVisible()) {
                guard->reject();
            }
        });
    }

    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    // A guarded pointer, so cleanup's delete sees null if the frame has already been destroyed.
    QPointer<frmBrevol> m_frame;
};

QTEST_MAIN(ColumnPropertiesDialogTest)
#include "ColumnPropertiesDialogTest.moc"
