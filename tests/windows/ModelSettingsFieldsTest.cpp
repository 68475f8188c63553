// The data window's model settings fields driven by keys and clicks: the
// title box, the Newton cycles box, the factors box and the factor-name list,
// and the window's layout as it is resized.

#include "common/FakeWorkbench.h"
#include "common/TemporaryConfig.h"
#include "common/TestProject.h"
#include "project/ProjectOperations.h"
#include "windows/common/FormManipulation.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/EntryTextBox.h"
#include "windows/data/FactorNameList.h"
#include "windows/data/ModelSettingsPanel.h"
#include "windows/data/frmData.h"
#include "windows/frame/frmBrevol.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace brevol;

class ModelSettingsFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_config = std::make_unique<test::TemporaryConfig>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        m_frame = new frmBrevol(m_workbench->services);
        // A fixed size, so each test lays the data window out in the same room.
        m_frame->resize(900, 760);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }

    void cleanup()
    {
        // m_frame is a QPointer, so a frame already gone makes this a delete of nullptr; the frame
        // goes before the workbench whose services it was built on.
        delete m_frame.data();
        m_workbench.reset();
        m_config.reset();
    }

    void aNewWindowShowsTheDefaultsUnmodified()
    {
        m_frame->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        ModelSettingsPanel* settings = data->settingsPanel();
        QCOMPARE(data->titleBox()->text(), QString());
        // The title accepts at most 80 characters.
        QCOMPARE(data->titleBox()->maxLength(), 80);
        // A new project starts with 25 Newton cycles, one factor, and that factor named "Factor
        // 1".
        QCOMPARE(settings->newtonCyclesBox()->text(), QStringLiteral("25"));
        QCOMPARE(settings->factorsBox()->text(), QStringLiteral("1"));
        QCOMPARE(names(data), QStringList{"Factor 1"});
        QCOMPARE(settings->factorNameList()->horizontalHeaderItem(0)->text(),
                 QStringLiteral("Factor Names"));
        // The row numbers stand clear of the list's borders.
        const QHeaderView* numbers = settings->factorNameList()->verticalHeader();
        QCOMPARE(numbers->defaultAlignment(), Qt::AlignCenter);
        // The row number column is at least the width of "1" plus two average character widths, a
        // margin on each side of the digit.
        QVERIFY(numbers->width() >= numbers->fontMetrics().horizontalAdvance(QLatin1Char('1')) +
                                        2 * numbers->fontMetrics().averageCharWidth());
        QCOMPARE(data->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
                 QStringLiteral("Title:"));
        QCOMPARE(data->findChild<QLabel*>(QStringLiteral("lblITN"))->text(),
                 QStringLiteral("Number of Newton Cycles:"));
        QCOMPARE(data->findChild<QLabel*>(QStringLiteral("lblNFAC"))->text(),
                 QStringLiteral("Number of Factors:"));
        // Showing the defaults does not count as an edit.
        QVERIFY(!data->project().modified);
    }

    void theFactorsBoxRoundsIntoOneToFive_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Empty or non-numeric text falls back to 1.
        QTest::newRow("empty") << ""
                               << "1";
        QTest::newRow("abc") << "abc"
                             << "1";
        QTest::newRow("0") << "0"
                           << "1";
        QTest::newRow("-3") << "-3"
                            << "1";
        // Above the range is held at 5.
        QTest::newRow("7") << "7"
                           << "5";
        // A half goes to the even neighbour: 2.5 shows 2 and 3.5 shows 4.
        QTest::newRow("2.5") << "2.5"
                             << "2";
        QTest::newRow("3.5") << "3.5"
                             << "4";
        // A leading zero is dropped, so "02" is shown and stored as "2".
        QTest::newRow("02") << "02"
                            << "2";
    }

    void theFactorsBoxRoundsIntoOneToFive()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        frmData* data = open(NewProject());
        EntryTextBox* box = data->settingsPanel()->factorsBox();
        typeInto(box, typed);
        // The box takes its value only once focus leaves it.
        leave(data);
        QCOMPARE(box->text(), shown);
        QCOMPARE(QString::fromStdString(data->project().settings.nfac), shown);
        // The name list gains or loses rows to match the count shown.
        QCOMPARE(data->settingsPanel()->factorNameList()->rowCount(), shown.toInt());
        // Only a result other than the default 1 marks the project modified, so "0" or "abc"
        // turned into "1" does not.
        QCOMPARE(data->project().modified, shown != QStringLiteral("1"));
    }

    void theNameListFollowsTheCount()
    {
        Project project = NewProject();
        project.settings.nfac = "2";
        project.settings.factorNames = {"Speed", "Power"};
        frmData* data = open(std::move(project));
        EntryTextBox* box = data->settingsPanel()->factorsBox();

        typeInto(box, QStringLiteral("4"));
        leave(data);
        // Growing from 2 to 4 keeps the names already there and adds defaults numbered by row.
        QCOMPARE(names(data), (QStringList{"Speed", "Power", "Factor 3", "Factor 4"}));
        QVERIFY(data->project().modified);

        // A name cleared in row 2 is filled again once the factors box is left.
        data->project().modified = false;
        editName(data, 2, QString());
        // The cleared name reaches the project at once, with nothing put in its place yet.
        QCOMPARE(data->project().settings.factorNames[1], std::string());
        QVERIFY(data->project().modified);
        QCOMPARE(names(data).at(1), QString());
        box->setFocus(Qt::MouseFocusReason);
        leave(data);
        // Leaving the factors box fills the empty name with its default, "Factor 2" for row 2.
        QCOMPARE(names(data).at(1), QStringLiteral("Factor 2"));

        typeInto(box, QStringLiteral("1"));
        leave(data);
        // Shrinking to 1 drops every name past the first, in the list and in the project.
        QCOMPARE(names(data), QStringList{"Speed"});
        QCOMPARE(data->project().settings.factorNames, std::vector<std::string>{"Speed"});
    }

    void aLongNameIsCutToEightCharacters()
    {
        frmData* data = open(NewProject());
        editName(data, 1, QStringLiteral("Intercept1"));
        // "Intercept1" is ten characters; the first eight, "Intercep", are kept.
        QCOMPARE(names(data), QStringList{"Intercep"});
        QCOMPARE(data->project().settings.factorNames[0], std::string("Intercep"));
        QVERIFY(data->project().modified);

        // The same name typed again is no edit.
        data->project().modified = false;
        editName(data, 1, QStringLiteral("Intercep"));
        // A name equal to the one already stored is not an edit.
        QVERIFY(!data->project().modified);
    }

    void theNewtonCyclesBoxMarksRealChangesOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("modified");
        // The same value typed over itself leaves the project unmodified.
        QTest::newRow("25 over 25") << "25"
                                    << "25" << false;
        // Non-numeric text and zero both become 1, and count as a change from 25.
        QTest::newRow("abc") << "abc"
                             << "1" << true;
        QTest::newRow("0") << "0"
                           << "1" << true;
        // An empty box stays empty rather than being replaced, yet still marks the project.
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("12") << "12"
                            << "12" << true;
    }

    void theNewtonCyclesBoxMarksRealChangesOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, modified);
        frmData* data = open(NewProject());
        EntryTextBox* box = data->settingsPanel()->newtonCyclesBox();
        typeInto(box, typed);
        leave(data);
        QCOMPARE(box->text(), shown);
        QCOMPARE(QString::fromStdString(data->project().settings.itn), shown);
        QCOMPARE(data->project().modified, modified);
    }

    void abcOverOneStillMarksTheProject()
    {
        Project project = NewProject();
        project.settings.itn = "1";
        frmData* data = open(std::move(project));
        // "abc" becomes "1", the value already stored, yet the project is still marked: text that
        // had to be corrected counts as an edit.
        typeInto(data->settingsPanel()->newtonCyclesBox(), QStringLiteral("abc"));
        leave(data);
        QCOMPARE(data->settingsPanel()->newtonCyclesBox()->text(), QStringLiteral("1"));
        QVERIFY(data->project().modified);
    }

    void theTitleBoxMarksRealChangesOnly()
    {
        Project project = NewProject();
        project.settings.title = "Survey";
        frmData* data = open(std::move(project));
        QCOMPARE(data->titleBox()->text(), QStringLiteral("Survey"));
        // Retyping the same title and leaving does not mark the project.
        typeInto(data->titleBox(), QStringLiteral("Survey"));
        leave(data);
        QVERIFY(!data->project().modified);
        typeInto(data->titleBox(), QStringLiteral("Survey 2"));
        // Not yet left: the project learns of it when a command reads it.
        QCOMPARE(data->project().settings.title, std::string("Survey"));
        // finishEditing takes the pending text into the project and marks it, leaving focus in the
        // title box.
        data->finishEditing();
        QCOMPARE(data->project().settings.title, std::string("Survey 2"));
        QVERIFY(data->project().modified);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(data->titleBox()));

        // Tab leaves it for the sheet.
        data->project().modified = false;
        QTest::keyClick(data->titleBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(data->sheet()));
        // Tab moves focus to the sheet, and since the title was already taken there is no new
        // change to mark.
        QVERIFY(!data->project().modified);
    }

    // Opening a project file shows its settings as stored: an empty name
    // stays empty until the factors box is left.
    void anOpenedProjectsSettingsShowAsStored()
    {
        Project project = NewProject();
        project.settings.nfac = "3";
        project.settings.factorNames = {"Speed", "", "Mood"};
        project.settings.itn = "";
        frmData* data = open(std::move(project), frmData::Start::OpenedFile);
        // The empty second name is shown as stored, not filled with "Factor 2".
        QCOMPARE(names(data), (QStringList{"Speed", "", "Mood"}));
        // An empty Newton cycles value is shown empty, not corrected.
        QCOMPARE(data->settingsPanel()->newtonCyclesBox()->text(), QString());
        // Showing stored settings is not an edit.
        QVERIFY(!data->project().modified);
    }

    void theSheetAndTheSettingsFollowTheWindow()
    {
        // Not maximised, so the sub-window can be resized freely.
        frmData* data = open(NewProject(), frmData::Start::NewProject, false);
        // addChild wraps the data window in a QMdiSubWindow, which is its parent.
        auto* window = qobject_cast<QMdiSubWindow*>(data->parentWidget());
        QVERIFY(window);

        // Never smaller than 5220 x 5895 twips, frame and caption included.
        window->resize(50, 50);
        // One pixel of slack allows for rounding from twips, in width and in height.
        QVERIFY2(window->width() >= TwipsToPixelsX(5220) - 1,
                 qPrintable(QString::number(window->width())));
        QVERIFY(window->height() >= TwipsToPixelsY(5895) - 1);

        window->resize(TwipsToPixelsX(11000), TwipsToPixelsY(9000));
        // The resize can take effect on later event loop turns.
        QTRY_COMPARE(window->width(), TwipsToPixelsX(11000));
        const QRect sheet = data->sheet()->geometry();
        const QRect title = data->titleBox()->geometry().translated(
            data->titleBox()->parentWidget()->mapTo(data, QPoint()));
        const QRect settings = data->settingsArea()->geometry();
        QCOMPARE(sheet.left(), TwipsToPixelsX(60));
        // 420 twips down, or below a title box as high as the font needs.
        QCOMPARE(sheet.top(),
                 std::max(TwipsToPixelsY(420), title.bottom() + 1 + TwipsToPixelsY(60)));
        // The sheet spans the width less 60 twips on the left and 90 on the right.
        QCOMPARE(data->width() - sheet.width(), TwipsToPixelsX(60) + TwipsToPixelsX(90));
        // Below the sheet come a 60 twip gap, the settings area and a 30 twip bottom margin.
        QCOMPARE(data->height() - sheet.height(),
                 sheet.top() + TwipsToPixelsY(60) + settings.height() + TwipsToPixelsY(30));
        // The title box ends where the sheet ends on the right.
        QCOMPARE(title.right(), sheet.right());
        QVERIFY(title.left() >= TwipsToPixelsX(600)); // more where "Title:" needs it
        auto* caption = data->findChild<QLabel*>(QStringLiteral("lblTitle"));
        QCOMPARE(caption->mapTo(data, QPoint()).x(), TwipsToPixelsX(120));
        // The settings area starts 60 twips below the sheet and lines up with its left edge.
        QCOMPARE(settings.top(), sheet.bottom() + 1 + TwipsToPixelsY(60));
        QCOMPARE(settings.left(), sheet.left());
        QVERIFY(settings.width() >= TwipsToPixelsX(4995));
        QVERIFY(settings.height() >= TwipsToPixelsY(1575));

        // Minimised it is only a caption.
        window->showMinimized();
        // Minimised, the window is under a quarter of its smallest normal height.
        QVERIFY(window->height() < TwipsToPixelsY(5895) / 4);
        window->showNormal();
        // Larger: the sheet takes the room, the settings area stays below it.
        const int sheetHeight = sheet.height();
        window->resize(window->width() + 100, window->height() + 80);
        // All 80 extra pixels of height go to the sheet.
        QTRY_COMPARE(data->sheet()->height(), sheetHeight + 80);
        // The settings area moves down with the sheet, still 60 twips below it.
        QCOMPARE(data->settingsArea()->geometry().top(),
                 data->sheet()->geometry().bottom() + 1 + TwipsToPixelsY(60));
    }

private:
    frmData* open(Project project, frmData::Start start = frmData::Start::NewProject,
                  bool maximized = true)
    {
        // The data window is built on the test's project and start mode, then added to the frame
        // as a child.
        auto* data = new frmData(std::move(project), m_workbench->services, *m_frame, start);
        QMdiSubWindow* window = m_frame->addChild(data);
        if (maximized) {
            window->showMaximized();
        }
        m_frame->activateWindow();
        // The frame is made the active window both ways, so focus changes and key clicks in the
        // test reach the data window.
        QApplication::setActiveWindow(m_frame);
        // Focus starts on the sheet, so the first box a test types into gains focus from the sheet
        // and its leaving is a real change.
        data->sheet()->setFocus();
        return data;
    }

    // Types into a box as the user does: into it, everything selected, the text.
    static void typeInto(QLineEdit* box, const QString& text)
    {
        // Focus as though clicked, then Ctrl+A and Delete clear the box, so the typed text
        // replaces its contents; an empty text leaves the box empty.
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Leaves a field by clicking a cell of the sheet.
    static void leave(frmData* data)
    {
        DataSheetView* sheet = data->sheet();
        const QModelIndex cell = sheet->model()->index(0, 0);
        // Clicks the centre of the sheet's first cell.
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(cell).center());
        // Focus must now be on the sheet, so the field just left has taken its value.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(sheet));
    }

    // Types a name into row `row` of the list and enters it (an empty text
    // clears the row).
    static void editName(frmData* data, int row, const QString& text)
    {
        FactorNameList* list = data->settingsPanel()->factorNameList();
        // Rows are counted from 1 here and from 0 in the model, hence row - 1.
        const QRect cell = list->visualRect(list->model()->index(row - 1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // F2 opens the cell's editor, which takes focus.
        QTest::keyClick(list, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate enters it once the key's event is over.
        QTRY_VERIFY(QApplication::focusWidget() == list);
    }

    static QStringList names(frmData* data)
    {
        QStringList shown;
        FactorNameList* list = data->settingsPanel()->factorNameList();
        // Rows are read from 1 to rowCount, matching the 1-based row passed to name.
        for (int row = 1; row <= list->rowCount(); ++row) {
            shown << list->name(row);
        }
        return shown;
    }

    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    // A QPointer, so cleanup's delete does nothing if the frame is already gone.
    QPointer<frmBrevol> m_frame;
};

QTEST_MAIN(ModelSettingsFieldsTest)
#include "ModelSettingsFieldsTest.moc"
