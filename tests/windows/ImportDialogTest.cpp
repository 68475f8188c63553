// The import format dialog and the import command on real windows: the
// preview model, the text view of delimited and fixed-column files driven by
// clicks and keys (border drags, the header box, the delimiter list, OK's
// checks), the worksheet view of a workbook, and the command end to end
// through the main frame with scripted file dialogs.

#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "import/ImportPreview.h"
#include "import/InputFile.h"
#include "import/TextPositions.h"
#include "project/ProjectOperations.h"
#include "support/Settings.h"
#include "windows/common/CoreText.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/frmData.h"
#include "windows/frame/frmBrevol.h"
#include "windows/help/HelpWindow.h"
#include "windows/import/WorkbenchImportUi.h"
#include "windows/import/frmDataFormat.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace brevol;

namespace {

// Workbook and statistics-program fixtures sit beside the help data folder, one level up from the
// shared test data.
const QString kWorkbooks = QStringLiteral(BREVOL_TEST_DATA "/../import/workbooks/");
const QString kStats = QStringLiteral(BREVOL_TEST_DATA "/../import/stats/");

// The three lines whose layout gives the cuts 4 and 8 (column widths 4.5 and
// 8.5).
const QByteArray kFixedLines = "  12  3.5\r\n 123 10.25\r\n   7  1.0\r\n";

// qFatal ends the run with the missing name instead of returning null, so a renamed widget stops
// the tests at once rather than crashing later on a null pointer.
template <typename T> T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (!child) {
        qFatal("no child %s", name);
    }
    return child;
}

} // namespace

// Tests either build the format dialog directly over a file (openDialog) or drive the whole import
// command through a main frame (openFrame). In the second case whenDialogOpens answers the modal
// dialog from a timer.
class ImportDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_config = std::make_unique<test::TemporaryConfig>();
        m_folder = std::make_unique<QTemporaryDir>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        // The program directory is the temporary folder with a trailing slash. Projects named
        // after imported files, and import.log, therefore land where the tests look for them.
        m_workbench->program.directory = QDir(m_folder->path()).absolutePath().toStdString() + "/";
    }

    void cleanup()
    {
        // The dialog goes first because it was built over m_state and the workbench's services.
        // The frame is reached through a QPointer that is null if the frame is already gone, and
        // deleting null does nothing. The folder's removal then takes every written file with it.
        m_dialog.reset();
        delete m_frame.data();
        m_workbench.reset();
        m_folder.reset();
        m_config.reset();
    }

    void thePreviewModelKeepsTheRulesOfItemModels()
    {
        // Each line is a three-digit number, "a b" and three times that number, also three digits;
        // k = 1 gives "001,a b,003" and k = 300 gives "300,a b,900".
        QByteArray lines;
        for (int k = 1; k <= 300; ++k) {
            lines += QByteArray::number(k).rightJustified(3, '0') + ",a b," +
                     QByteArray::number(k * 3).rightJustified(3, '0') + "\r\n";
        }
        // The delimiter and file type are stored before opening, just as the command stores them
        // for a name ending in "csv".
        WriteSetting("ImportFormat", "Delimiter", "<csv>", "");
        WriteSetting("ImportFormat", "FileType", "2", "");
        openDialog(writeFile("many.csv", lines));
        QAbstractItemModel* model = m_dialog->preview()->model();
        // The tester checks the model's consistency on every change for as long as it lives, so
        // every scroll below is checked too.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("003"));
        QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        // The scroll bar spans the file's estimated lines, the rows only what
        // is loaded.
        QScrollBar* scroll = m_dialog->previewScrollBar();
        QVERIFY(scroll->maximum() >= 300 - scroll->pageStep());
        QVERIFY(model->rowCount() < 300);

        // Scrolled down with the keyboard and the bar, the rows of the new
        // window are read from where line 200 is estimated to start.
        m_dialog->preview()->setFocus();
        QTest::keyClick(m_dialog->preview(), Qt::Key_PageDown);
        QCOMPARE(scroll->value(), 1 + scroll->pageStep());
        QCOMPARE(model->headerData(0, Qt::Vertical).toInt(), 1 + scroll->pageStep());
        scroll->setValue(200);
        QCOMPARE(model->headerData(0, Qt::Vertical).toString(), QStringLiteral("200"));
        const int shown = model->index(0, 0).data().toString().toInt();
        QVERIFY2(shown >= 198 && shown <= 200, qPrintable(QString::number(shown)));
        QTest::keyClick(m_dialog->preview(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(scroll->value(), scroll->maximum());
        QVERIFY(model->rowCount() >= 1);

        // Fixed columns cut the same lines in the same window.
        scroll->setValue(200);
        clickOption("optFileType1");
        QCOMPARE(m_dialog->model().fileType(), 1);
        QVERIFY(model->index(0, 0).data().toString().startsWith(QStringLiteral("19")));
    }

    // A comma-separated file opens delimited, guesses its header row, and
    // follows the user's clicks: the header box, once clicked, is left alone.
    void aCommaSeparatedFileInTheTextView()
    {
        const QString path = writeFile("DATA.CSV", "Age,Weight\r\n34,70.5\r\n51,80\r\n");
        // As the command does for a name ending in "csv".
        WriteSetting("ImportFormat", "Delimiter", "<csv>", "");
        WriteSetting("ImportFormat", "FileType", "2", "");
        openDialog(path);
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Specify import file format"));
        QVERIFY(Child<QRadioButton>(m_dialog.get(), "optFileType2")->isChecked());
        QCOMPARE(Child<QComboBox>(m_dialog.get(), "cboDelimiter")->currentText(),
                 QStringLiteral("<csv>"));
        // cell() counts rows and columns from 1. Row 1 holds the names, which leads the dialog to
        // guess a header row.
        QCOMPARE(cell(1, 1), QStringLiteral("Age"));
        QCOMPARE(cell(2, 2), QStringLiteral("70.5"));
        auto* header = Child<QCheckBox>(m_dialog.get(), "chkHeaderRow");
        QVERIFY(header->isChecked());
        QVERIFY(Child<QGroupBox>(m_dialog.get(), "fraFormat")->isVisible());
        QVERIFY(!Child<QGroupBox>(m_dialog.get(), "fraExcel")->isVisible());

        // Blank-delimited the lines stay whole; the guess would clear the box,
        // but the user's click has settled it.
        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(!header->isChecked());
        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(header->isChecked());
        pickDelimiter(QStringLiteral("<space>"));
        // The lines contain no blanks, so each one stays whole in the first column.
        QCOMPARE(cell(1, 1), QStringLiteral("Age,Weight"));
        QVERIFY(header->isChecked());

        // Initial digits split the first field into its characters.
        pickDelimiter(QStringLiteral("<csv>"));
        // With initial segmentation each leading digit becomes its own field: "34,70.5" gives "3",
        // "4" and "70.5".
        QTest::mouseClick(Child<QCheckBox>(m_dialog.get(), "chkAutoSeg"), Qt::LeftButton);
        QCOMPARE(cell(2, 1), QStringLiteral("3"));
        QCOMPARE(cell(2, 2), QStringLiteral("4"));
        QCOMPARE(cell(2, 3), QStringLiteral("70.5"));

        // Help shows the import's page.
        QTest::mouseClick(Child<QPushButton>(m_dialog.get(), "cmdHelp"), Qt::LeftButton);
        QVERIFY(HelpWindow::Current());
        QCOMPARE(HelpWindow::Current()->page().fileName(), QStringLiteral("import-data.html"));
        // cleanup does not close help windows, so this one is removed here.
        delete HelpWindow::Current();

        // OK copies the choices into m_state and the stored settings: InitialSeg is 1 because the
        // box was ticked, and the dialog was never maximised or minimised.
        QTest::mouseClick(Child<QPushButton>(m_dialog.get(), "cmdOK"), Qt::LeftButton);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QVERIFY(m_state.Accepted);
        QCOMPARE(m_state.FileType, 2);
        QCOMPARE(m_state.Delimiter, std::string("<csv>"));
        QCOMPARE(m_state.InitialSeg, 1);
        QCOMPARE(m_state.HeaderRow, 1);
        QCOMPARE(setting("InitialSeg"), std::string("1"));
        QCOMPARE(setting("WindowState"), std::string("Normal"));
    }

    void aHeaderRowIsGuessedFromTheFirstLines_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("guessed");
        // Only a first line of words over lines of numbers, with more than one column, should be
        // guessed as a header row.
        QTest::newRow("names over numbers") << QByteArray("Age Weight\n34 70\n51 80\n") << true;
        QTest::newRow("numbers only") << QByteArray("1 2\n34 70\n") << false;
        QTest::newRow("one column") << QByteArray("Age\n34\n51\n") << false;
    }
    void aHeaderRowIsGuessedFromTheFirstLines()
    {
        QFETCH(QByteArray, lines);
        QFETCH(bool, guessed);
        // Space-delimited text, so every row goes through the guess in the delimited view.
        WriteSetting("ImportFormat", "Delimiter", "<space>", "");
        WriteSetting("ImportFormat", "FileType", "2", "");
        openDialog(writeFile("sample.txt", lines));
        QCOMPARE(Child<QCheckBox>(m_dialog.get(), "chkHeaderRow")->isChecked(), guessed);
    }

    // Fixed columns: the proposed cuts, and a border dragged with the mouse
    // settles half a character past a whole width and re-cuts every line.
    void dragsOfAFixedColumnBorder_data()
    {
        QTest::addColumn<double>("dragged");
        QTest::addColumn<double>("settled");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("9.5 to 10.5") << 9.5 << 10.5 << QString(" 123 10.25") << QString();
        QTest::newRow("10.5 stays") << 10.5 << 10.5 << QString(" 123 10.25") << QString();
        QTest::newRow("2.4 to 2.5") << 2.4 << 2.5 << QString(" 1") << QString("23 10.25");
        QTest::newRow("5.6 to 6.5") << 5.6 << 6.5 << QString(" 123 1") << QString("0.25");
    }
    // Row 2 of kFixedLines is " 123 10.25". A first column settled at 6.5 characters holds its
    // first six, " 123 1", and leaves "0.25" to the second; one settled at 10.5 holds the whole
    // line and leaves the second empty.
    void dragsOfAFixedColumnBorder()
    {
        QFETCH(double, dragged);
        QFETCH(double, settled);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // No type setting is stored, so the dialog must itself choose fixed columns for these
        // aligned lines.
        openDialog(writeFile("fixed.dat", kFixedLines));
        QVERIFY(Child<QRadioButton>(m_dialog.get(), "optFileType1")->isChecked());
        QHeaderView* header = m_dialog->preview()->horizontalHeader();
        // The proposed cuts at 4 and 8 appear as columns 4.5 and 8.5 characters wide.
        QCOMPARE(header->sectionSize(0), m_dialog->pixelsOf(4.5));
        QCOMPARE(header->sectionSize(1), m_dialog->pixelsOf(8.5));
        QCOMPARE(cell(2, 1), QStringLiteral(" 123"));
        QCOMPARE(cell(2, 2), QStringLiteral(" 10.25"));

        dragBorder(0, m_dialog->pixelsOf(dragged));
        QCOMPARE(header->sectionSize(0), m_dialog->pixelsOf(settled));
        // The model's column widths count from 1, unlike the header's sections. The stored segment
        // width drops the half, so 10.5 is saved as 10.
        QCOMPARE(m_dialog->model().preview().columnWidth(1), settled);
        QCOMPARE(cell(2, 1), first);
        QCOMPARE(cell(2, 2), second);

        QTest::mouseClick(Child<QPushButton>(m_dialog.get(), "cmdOK"), Qt::LeftButton);
        QVERIFY(m_state.Accepted);
        QCOMPARE(m_state.FileType, 1);
        QCOMPARE(m_state.SegmentWidths.front(), static_cast<int>(settled));
        QCOMPARE(setting("FileType"), std::string("1"));
    }

    void okWithoutADelimiterKeepsTheDialogOpen()
    {
        openDialog(writeFile("plain.txt", "1;2\r\n3;4\r\n"));
        clickOption("optFileType2");
        QCOMPARE(m_dialog->model().fileType(), 2);
        // Select-all followed by Backspace empties the editable delimiter box, as a user would.
        QLineEdit* edit = Child<QComboBox>(m_dialog.get(), "cboDelimiter")->lineEdit();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // The single scripted Ok answers the expected warning; the dialog must then stay open and
        // unaccepted.
        m_workbench->freshMessages({PromptAnswer::Ok});
        QTest::mouseClick(Child<QPushButton>(m_dialog.get(), "cmdOK"), Qt::LeftButton);
        QCOMPARE(m_workbench->messages.asked.size(), size_t(1));
        QCOMPARE(m_workbench->messages.asked[0].text,
                 QStringLiteral("Please select or enter a delimiter."));
        QCOMPARE(m_workbench->messages.asked[0].title, QStringLiteral("No delimiter selected"));
        QCOMPARE(m_workbench->messages.asked[0].icon, PromptIcon::Exclamation);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(!m_state.Accepted);

        // "Excel" for a text file: there is no worksheet to import.
        clickOption("optFileType0");
        m_workbench->freshMessages({PromptAnswer::Ok});
        QTest::mouseClick(Child<QPushButton>(m_dialog.get(), "cmdOK"), Qt::LeftButton);
        QCOMPARE(m_workbench->messages.asked.size(), size_t(1));
        QCOMPARE(m_workbench->messages.asked[0].text,
                 QStringLiteral("Please select a worksheet to import."));
        QCOMPARE(m_workbench->messages.asked[0].title, QStringLiteral("No worksheet selected"));
        QVERIFY(m_dialog->isVisible());

        // A typed delimiter counts at the next action.
        QTest::keyClicks(edit, QStringLiteral(";"));
        clickOption("optFileType2");
        QCOMPARE(cell(2, 2), QStringLiteral("4"));
        // No answers are scripted, and the asked list must stay empty: OK now passes its checks
        // without any prompt.
        m_workbench->freshMessages();
        QTest::mouseClick(Child<QPushButton>(m_dialog.get(), "cmdOK"), Qt::LeftButton);
        QVERIFY(m_state.Accepted);
        QCOMPARE(m_state.Delimiter, std::string(";"));
        QCOMPARE(setting("Delimiter"), std::string(";"));
        QVERIFY(m_workbench->messages.asked.empty());
    }

    // The command through the main frame: file dialog, format dialog, sheet
    // filled with proposed formats, project named after the file; a second
    // import of a sheet with data starts another workbench.
    void theImportCommandFillsTheSheet_data()
    {
        // formats lists the format code proposed for each column, and lastCell is the text of the
        // bottom-right cell. A blank line still counts as a row, so the third data set yields four
        // rows, with "I2" fitting "-3" and "I3" fitting "250".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QString>("lastCell");
        QTest::newRow("comma-separated")
            << QString("scores.csv") << QByteArray("1,2.5\r\n,7\r\n3,12.25\r\n") << 3
            << QStringList{"I1", "F5.2"} << QString("12.25");
        QTest::newRow("fixed columns") << QString("scores.dat") << kFixedLines << 3
                                       << QStringList{"I3", "F5.2"} << QString("1.0");
        QTest::newRow("empty third line")
            << QString("gaps.csv") << QByteArray("1,250\n-3,1\n\n4,5\n") << 4
            << QStringList{"I2", "I3"} << QString("5");
    }
    void theImportCommandFillsTheSheet()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(QStringList, formats);
        QFETCH(QString, lastCell);
        const QString path = writeFile(name, bytes);
        openFrame();
        // choose scripts the file dialog's answer. whenDialogOpens must be armed before the
        // trigger, because the command does not return while the format dialog is open.
        m_workbench->dialogs.choose(path);
        whenDialogOpens([](frmDataFormat* dialog) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        m_frame->findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
        QVERIFY(m_dialogSeen);
        QCOMPARE(m_workbench->dialogs.requests.size(), 1);
        QCOMPARE(m_workbench->dialogs.requests[0].title, QStringLiteral("Open a file to import"));
        // The filter list is compared exactly, including the order of the extensions.
        QCOMPARE(m_workbench->dialogs.requests[0].nameFilters,
                 (QStringList{"Data Files (*.csv *.txt *.dat *.prn *.xls *.xlsx *.ods *.fods *.sav "
                              "*.zsav *.por *.dta *.sas7bdat *.xpt)",
                              "Excel Spreadsheets (*.xls)", "All Files (*)"}));

        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        const Project& project = data->project();
        QCOMPARE(project.rowCount(), rows);
        QCOMPARE(project.columnCount(), int(formats.size()));
        for (int c = 1; c <= project.columnCount(); ++c) {
            QCOMPARE(QString::fromStdString(project.column(c).formatCode), formats[c - 1]);
            // Without a header row, columns are labelled "Col n" from 1, both in the project and
            // in the sheet's header.
            QCOMPARE(project.column(c).label, "Col " + std::to_string(c));
            QCOMPARE(data->sheetModel()
                         ->headerData(c - 1, Qt::Horizontal, DataSheetModel::LabelRole)
                         .toString(),
                     QStringLiteral("Col %1").arg(c));
        }
        QCOMPARE(ToQString(project.sheet.cellText(rows, project.columnCount())), lastCell);
        // "[*]" is the placeholder Qt replaces with the modified mark. The project name takes the
        // file's base name with ".bdc" in the same folder, written with native separators.
        QCOMPARE(data->windowTitle(), QFileInfo(path).completeBaseName() + ".bdc[*]");
        QCOMPARE(QString::fromStdString(project.fileName),
                 QDir::toNativeSeparators(
                     m_folder->filePath(QFileInfo(path).completeBaseName() + ".bdc")));
        QVERIFY(project.modified);
        QVERIFY(!data->importAction()->isEnabled());
        QVERIFY(m_workbench->messages.asked.empty());

        // The sheet holds data: another workbench imports.
        data->importAction()->setEnabled(true);
        data->importAction()->trigger();
        QCOMPARE(m_workbench->desktop.instances, QStringList{"/i"});
        QCOMPARE(m_workbench->dialogs.requests.size(), 1);
        QCOMPARE(m_frame->dataWindow()->project().rowCount(), rows);
    }

    void cancelLeavesNoDataWindow()
    {
        openFrame();
        m_workbench->dialogs.choose(writeFile("data.csv", "1,2\r\n"));
        whenDialogOpens([](frmDataFormat* dialog) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        });
        m_frame->findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
        QVERIFY(m_dialogSeen);
        // Closing the cancelled window goes through the event loop, so both checks are retried.
        QTRY_VERIFY(!m_frame->dataWindow());
        QTRY_COMPARE(m_frame->mdiArea()->subWindowList().size(), 0);

        // Escape is Cancel too; a dropped file goes the same way.
        whenDialogOpens([](frmDataFormat* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        // A dropped file skips the file dialog but goes through the same format dialog, which
        // Escape rejects.
        m_frame->openDroppedFile(writeFile("other.csv", "3,4\r\n"));
        QVERIFY(m_dialogSeen);
        QTRY_COMPARE(m_frame->mdiArea()->subWindowList().size(), 0);
    }

    // A file whose every line is faulty: the dialog opens without a message,
    // naming the faults of the lines it shows below the preview; the read
    // asks at the first fault, and No goes through the rest quietly, with
    // their number at the end. Cancel there leaves no window.
    void aFileOfFaultyLinesTakesAFewAnswers()
    {
        QByteArray bytes;
        // Every line has a double quote inside an unquoted field. The same file is imported twice:
        // once answering No and once answering Cancel.
        for (int line = 1; line <= 2000; ++line) {
            bytes += QByteArray::number(line) + ",a\"b\r\n";
        }
        const QString path = writeFile("faulty.csv", bytes);
        openFrame();
        for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Cancel}) {
            m_workbench->dialogs.choose(path);
            test::ScriptedMessages& messages = m_workbench->freshMessages({answer});
            QString faults;
            // The value 99 cannot equal the zero expected, so the comparison fails if the callback
            // never ran.
            std::size_t askedBeforeOk = 99;
            // The messages asked and the fault label are captured when the dialog appears, so they
            // show what happened before OK was pressed.
            whenDialogOpens([&](frmDataFormat* dialog) {
                askedBeforeOk = messages.asked.size();
                auto* label = Child<QLabel>(dialog, "lblFaults");
                faults = label->isVisible() ? label->text() : QString();
                QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
            });
            m_frame->findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
            QVERIFY(m_dialogSeen);
            QCOMPARE(askedBeforeOk, std::size_t(0));
            QVERIFY2(faults.contains(QStringLiteral("lines shown have faults; the first: Single "
                                                    "quotes not allowed in unquoted string at 1")),
                     qPrintable(faults));
            QVERIFY(messages.asked.size() >= 1);
            QVERIFY(messages.asked[0].text.startsWith(
                QStringLiteral("Single quotes not allowed in unquoted string at 1\n\n")));
            QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNoCancel);
            // Cancel at the first fault asks nothing more and leaves no data window.
            if (answer == PromptAnswer::Cancel) {
                QCOMPARE(messages.asked.size(), std::size_t(1));
                QTRY_VERIFY(!m_frame->dataWindow());
                continue;
            }
            // No reads on without asking about each line, then reports the count once: all 2000
            // lines became rows.
            QCOMPARE(messages.asked.size(), std::size_t(2));
            QCOMPARE(messages.asked[1].text,
                     QStringLiteral("2000 lines of the file had a fault; of each, the fields "
                                    "before the fault were read."));
            frmData* data = m_frame->dataWindow();
            QVERIFY(data);
            QCOMPARE(data->project().rowCount(), 2000);
            // No is scripted for whatever the close asks, so the next round starts without a data
            // window.
            m_workbench->freshMessages({PromptAnswer::No});
            data->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
            QTRY_VERIFY(!m_frame->dataWindow());
        }
    }

    // The project is named after the imported file, but an older project of
    // that name beside it is only replaced once the user has said so.
    void saveAfterAnImportAsksBeforeReplacingAnOlderProject()
    {
        const QString older = writeFile("study.bdc", "an older project\r\n");
        openFrame();
        m_workbench->dialogs.choose(writeFile("study.csv", "1,2\r\n0,1\r\n"));
        whenDialogOpens([](frmDataFormat* dialog) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        m_frame->findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
        QVERIFY(m_dialogSeen);
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        // The frame is made active and the sheet focused so that the Ctrl+S shortcut reaches the
        // data window.
        QApplication::setActiveWindow(m_frame);
        data->sheet()->setFocus();

        // Ctrl+S offers Save As under the project's name; the overwrite
        // question is answered Cancel.
        m_workbench->dialogs.choose(older);
        m_workbench->freshMessages({PromptAnswer::Cancel});
        QTest::keyClick(data->sheet(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_workbench->dialogs.requests.size(), 2);
        QVERIFY(m_workbench->dialogs.requests[1].save);
        QCOMPARE(m_workbench->dialogs.requests[1].fileName, QStringLiteral("study"));
        QCOMPARE(m_workbench->messages.asked.size(), std::size_t(1));
        QVERIFY(
            m_workbench->messages.asked[0].text.contains(QStringLiteral("already contains data")));
        QCOMPARE(test::ReadBytes(older), QByteArray("an older project\r\n"));
        QVERIFY(data->project().modified);

        // Yes replaces it; from then on the project is that file and Save
        // writes it in place.
        m_workbench->dialogs.choose(older);
        m_workbench->freshMessages({PromptAnswer::Yes});
        QTest::keyClick(data->sheet(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(test::ReadBytes(older) != QByteArray("an older project\r\n"));
        QVERIFY(!data->project().modified);
        // After one edit, Ctrl+S writes in place: the request count stays at three (the import and
        // two Save As), and no message is asked.
        data->sheetModel()->enterText(1, 1, QStringLiteral("1"));
        m_workbench->freshMessages();
        QTest::keyClick(data->sheet(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_workbench->dialogs.requests.size(), 3);
        QVERIFY(m_workbench->messages.asked.empty());
        QVERIFY(!data->project().modified);
    }

    // A workbook of three worksheets: the worksheet view lists them with the
    // first selected; the one clicked is read into the sheet.
    void aWorksheetChosenFromThree_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << QString("three_sheets.xlsx");
        QTest::newRow("ods") << QString("three_sheets.ods");
        QTest::newRow("xls") << QString("three_sheets.xls");
    }
    void aWorksheetChosenFromThree()
    {
        QFETCH(QString, file);
        openFrame();
        m_workbench->dialogs.choose(kWorkbooks + file);
        QStringList listed;
        // The checks run inside the modal dialog's event loop. Topic 1500 is the worksheet view's
        // help page, and the text frame and the button that switches to text must be hidden.
        whenDialogOpens([&listed](frmDataFormat* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Select worksheet to import"));
            QCOMPARE(dialog->helpTopic(), 1500);
            QVERIFY(!Child<QGroupBox>(dialog, "fraFormat")->isVisible());
            QVERIFY(Child<QGroupBox>(dialog, "fraExcel")->isVisible());
            QVERIFY(!Child<QPushButton>(dialog, "chkGotoText")->isVisible());
            auto* list = Child<QListWidget>(dialog, "lstWorkSheet");
            for (int i = 0; i < list->count(); ++i) {
                listed << list->item(i)->text();
            }
            QCOMPARE(list->currentRow(), 0);
            // The third item is clicked where a user would click, so it is read instead of the
            // first.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(2)).center());
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        m_frame->findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
        QVERIFY(m_dialogSeen);
        QCOMPARE(listed, (QStringList{"Survey", "Empty", "Notes"}));
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        QCOMPARE(data->project().rowCount(), 3);
        QCOMPARE(data->project().columnCount(), 1);
        QCOMPARE(data->project().column(1).formatCode, std::string("A22"));
        QCOMPARE(data->project().column(1).label, std::string("Col 1"));
        QCOMPARE(data->sheetModel()->cellIndex(3, 1).data().toString(),
                 QStringLiteral("see codebook, page 3"));
        QCOMPARE(data->windowTitle(), QStringLiteral("three_sheets.bdc[*]"));
        // The import log is written into the program directory that init set up.
        QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("import.log"))));
    }

    void aWorkbookOfOneSheetIsReadWithoutTheDialog()
    {
        openFrame();
        m_workbench->dialogs.choose(kWorkbooks + "one_sheet.xlsx");
        // The reject is a safeguard in case a dialog appears. Since none is expected, the pending
        // flag is cleared below so the polling timer deletes itself at its next tick.
        whenDialogOpens([](frmDataFormat* dialog) { dialog->reject(); });
        m_frame->findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
        QVERIFY(!m_dialogSeen);
        QVERIFY(m_frame->dataWindow());
        QVERIFY(m_frame->dataWindow()->project().rowCount() > 0);
        m_pendingDialog = false;
    }

    // The window and the batch import through one path: the window's import,
    // OK with what the format dialog proposes and then Save As, writes the
    // same project file as "brevol-batch import". A worksheet's header row
    // names its columns in both.
    void theWindowAndTheBatchImportAlike_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("formatDialog");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("formats");
        const QStringList labels{"y1", "y2", "y3", "age", "income", "region", "wt"};
        const QStringList formats{"I1", "I1", "I1", "I2", "F4.2", "A5", "F5.3"};
        QTest::newRow("xlsx") << kWorkbooks + "one_sheet.xlsx" << false << labels << formats;
        QTest::newRow("ods") << kWorkbooks + "one_sheet.ods" << false << labels << formats;
        QTest::newRow("xls") << kWorkbooks + "one_sheet.xls" << false << labels << formats;
        QTest::newRow("first of three worksheets")
            << kWorkbooks + "three_sheets.xlsx" << true << labels << formats;
        // An empty file name means the CSV is written at run time, so it lies in the temporary
        // folder.
        QTest::newRow("csv") << QString() << true << QStringList{"id", "score", "group"}
                             << QStringList{"I2", "F5.2", "A5"};
        // Statistics programs' data files skip the format dialog; their
        // variables' names label the columns.
        const QStringList variables{"id",    "score", "answer", "when",
                                    "stamp", "clock", "text",   "a_very_l"};
        const QStringList mixed{"I1", "F15.1", "I1", "A10", "A19", "A8", "A6", "I1"};
        QTest::newRow("sav") << kStats + "haven_mixed.sav" << false << variables << mixed;
        QTest::newRow("zsav") << kStats + "haven_mixed.zsav" << false << variables << mixed;
        QTest::newRow("sas7bdat") << kStats + "haven_mixed.sas7bdat" << false << variables << mixed;
        QTest::newRow("dta") << kStats + "haven_mixed_v13.dta" << false << variables
                             << QStringList{"I1", "F15.1", "I1", "A10", "A19", "F7.1", "A8", "I1"};
        QTest::newRow("xpt") << kStats + "haven_mixed_v8.xpt" << false << variables
                             << QStringList{"I1", "F15.1", "I1", "A10", "A19", "A8", "A8", "I1"};
    }
    void theWindowAndTheBatchImportAlike()
    {
        QFETCH(QString, file);
        QFETCH(bool, formatDialog);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, formats);
        if (file.isEmpty()) {
            file = writeFile("scores.csv", "id,score,group\r\n1,2.5,north\r\n12,10.25,south\r\n"
                                           "3,,east\r\n");
        }
        openFrame();
        m_workbench->dialogs.choose(file);
        whenDialogOpens([](frmDataFormat* dialog) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        });
        m_frame->findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
        // Rows that skip the format dialog leave the timer polling; clearing the flag stops it.
        // For the other rows the callback has already cleared it.
        m_pendingDialog = false;
        QCOMPARE(m_dialogSeen, formatDialog);
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        const Project& project = data->project();
        QCOMPARE(project.columnCount(), int(labels.size()));
        for (int c = 1; c <= project.columnCount(); ++c) {
            QCOMPARE(ToQString(project.column(c).label), labels[c - 1]);
            QCOMPARE(ToQString(project.column(c).formatCode), formats[c - 1]);
            QCOMPARE(data->sheetModel()
                         ->headerData(c - 1, Qt::Horizontal, DataSheetModel::LabelRole)
                         .toString(),
                     labels[c - 1]);
        }
        QVERIFY(!data->importAction()->isEnabled());
        QVERIFY(m_workbench->messages.asked.empty());

        const QString saved = m_folder->filePath(QStringLiteral("window.bdc"));
        m_workbench->dialogs.choose(saved);
        data->findChild<QAction*>(QStringLiteral("mnuSaveAs"))->trigger();
        QVERIFY(QFile::exists(saved));

        const QString batched = m_folder->filePath(QStringLiteral("batch.bdc"));
        // The batch tool is expected beside the test executable. It gets up to 60 seconds, must
        // exit with 0 and must write a file byte for byte equal to the one saved from the window.
        QProcess batch;
        batch.start(QCoreApplication::applicationDirPath() + QStringLiteral("/brevol-batch"),
                    {QStringLiteral("import"), file, QStringLiteral("-o"), batched});
        QVERIFY(batch.waitForFinished(60000));
        QCOMPARE(batch.exitCode(), 0);
        QCOMPARE(test::ReadBytes(saved), test::ReadBytes(batched));
    }

    // An empty worksheet, a data file of no case and a damaged data file
    // are said to be so; the project stays as it was, the data window open
    // with its commands as they were.
    void anImportOfNothingLeavesTheProjectAsItWas_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty worksheet")
            << kWorkbooks + "three_sheets.xlsx"
            << "The worksheet 'Empty' in three_sheets.xlsx is empty: there is nothing to import.";
        QTest::newRow("data file of no case")
            << kStats + "haven_empty.sav"
            << "The file you selected, " + kStats + "haven_empty.sav, contains no data.";
        // The damaged file is made at run time, so both columns are filled in the test.
        QTest::newRow("damaged data file") << QString() << QString();
    }
    void anImportOfNothingLeavesTheProjectAsItWas()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        if (file.isEmpty()) {
            // Cutting the last 40 bytes damages the file. The message is only expected to start
            // with the quoted path followed by ": ".
            const QByteArray whole = test::ReadBytes(kStats + "haven_mixed_plain.sav");
            file = writeFile("cut.sav", whole.left(whole.size() - 40));
            message = "\"" + file + "\": ";
        }
        openFrame();
        // A fresh, empty data window. The enabled state of its commands, its row count and its
        // title are kept to be compared after the failed import.
        frmData* data = m_frame->newDataWindow();
        const QStringList commands{"mnuImport",       "mnuChangeHeader", "mnuInsertColumn",
                                   "mnuDeleteColumn", "mnuInsertRow",    "mnuDeleteRow"};
        // An action that does not exist counts as disabled, so a missing command shows up as a
        // changed state, not a crash.
        auto enabled = [&data, &commands] {
            QList<bool> states;
            for (const QString& name : commands) {
                auto* action = data->findChild<QAction*>(name);
                states << (action && action->isEnabled());
            }
            return states;
        };
        const QList<bool> before = enabled();
        const int rows = data->project().rowCount();
        const QString title = data->windowTitle();
        m_workbench->dialogs.choose(file);
        // Only the workbook row shows the dialog: the second sheet, "Empty", is picked and Return
        // accepts it. For the other rows the pending flag is cleared after the trigger.
        whenDialogOpens([](frmDataFormat* dialog) {
            auto* list = Child<QListWidget>(dialog, "lstWorkSheet");
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(1)).center());
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        data->importAction()->trigger();
        m_pendingDialog = false;
        QCOMPARE(m_workbench->messages.asked.size(), size_t(1));
        QVERIFY2(m_workbench->messages.asked[0].text.startsWith(message),
                 qPrintable(m_workbench->messages.asked[0].text));
        QCOMPARE(m_frame->dataWindow(), data);
        QCOMPARE(data->project().rowCount(), rows);
        QVERIFY(IsSheetEmpty(data->project()));
        QVERIFY(!data->project().modified);
        QCOMPARE(data->windowTitle(), title);
        QCOMPARE(enabled(), before);
    }

    // A long read shows its progress after a moment; Cancel there stops it.
    void theProgressOfALongReadCanBeCancelled()
    {
        openFrame();
        m_frame->newDataWindow();
        WorkbenchImportUi ui(m_workbench->services, m_frame);
        // Before the delay has passed, keepGoing must return true without showing anything; after
        // the wait, the next call creates the progress dialog.
        QVERIFY(ui.keepGoing(0, 1000));
        QTest::qWait(WorkbenchImportUi::kProgressDelayMilliseconds + 100);
        QVERIFY(ui.keepGoing(500, 1000));
        auto* progress = m_frame->findChild<QProgressDialog*>(QStringLiteral("importProgress"));
        QVERIFY(progress);
        QTRY_VERIFY(progress->isVisible());
        // The dialog's only push button is its Cancel. After the click keepGoing returns false,
        // and endProgress must remove the dialog altogether.
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(!ui.keepGoing(600, 1000));
        ui.endProgress();
        QVERIFY(!m_frame->findChild<QProgressDialog*>(QStringLiteral("importProgress")));
    }

private:
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // Native separators match the form in which the project's file name is compared.
        const QString path = QDir::toNativeSeparators(m_folder->filePath(name));
        test::WriteBytes(path, bytes);
        return path;
    }

    // The dialog over a text file, prepared as the command prepares it.
    void openDialog(const QString& path, const std::vector<std::string>& names = {})
    {
        // m_state is filled as the command fills it: file size, estimated record length and the
        // estimated line count that sizes the preview's scroll bar. The dialog writes the user's
        // choices back into it on OK.
        m_state = ImportState{};
        m_state.ImportFile = path.toStdString();
        QVERIFY(RegularFileSize(m_state.ImportFile, m_state.FileLength));
        m_state.RecordLength = EstimateRecordLength(m_state.ImportFile);
        m_state.LineEstimate =
            EstimateLineCount(m_state.ImportFile, m_state.FileLength, m_state.RecordLength);
        // names holds worksheet names and is empty for text files; the dialog has no parent
        // window.
        m_dialog = std::make_unique<frmDataFormat>(m_state, m_workbench->services, names, nullptr);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    void openFrame()
    {
        // The frame is held through a QPointer, so cleanup sees null if it has already been
        // deleted.
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->resize(900, 700);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }

    // Runs `act` on the format dialog once it has opened modally.
    void whenDialogOpens(std::function<void(frmDataFormat*)> act)
    {
        m_dialogSeen = false;
        m_pendingDialog = true;
        auto* timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this, [this, timer, act] {
            if (!m_pendingDialog) {
                timer->deleteLater();
                return;
            }
            auto* dialog = qobject_cast<frmDataFormat*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                return;
            }
            m_pendingDialog = false;
            m_dialogSeen = true;
            timer->deleteLater();
            act(dialog);
        });
        timer->start();
    }

    QString cell(int row, int column) const
    {
        // Converts the tests' 1-based row and column to the model's 0-based index.
        return m_dialog->preview()->model()->index(row - 1, column - 1).data().toString();
    }

    // Clicks an option button on its caption, where a user clicks.
    void clickOption(const char* name)
    {
        auto* option = Child<QRadioButton>(m_dialog.get(), name);
        // The point lies half the button's height in from its top-left corner, on the indicator at
        // the start of the caption, not in the empty space a wide button might have.
        QTest::mouseClick(option, Qt::LeftButton, {},
                          QPoint(option->height() / 2, option->height() / 2));
    }

    // Opens the delimiter list and clicks an entry.
    void pickDelimiter(const QString& text)
    {
        auto* combo = Child<QComboBox>(m_dialog.get(), "cboDelimiter");
        combo->setFocus();
        // F4 opens the list; the entry is scrolled into view, pressed and released, and the test
        // waits until the list has closed.
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView* list = combo->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex entry = combo->model()->index(combo->findText(text), 0);
        list->scrollTo(entry);
        const QPoint at = list->visualRect(entry).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!list->isVisible());
    }

    // Drags the right border of preview column `section` (from 0) with the
    // mouse until the column is `pixels` wide.
    void dragBorder(int section, int pixels)
    {
        QHeaderView* header = m_dialog->preview()->horizontalHeader();
        // Example: a 40-pixel section at 0 gives a border at 40. The press lands at 39, and for 60
        // pixels the release lands at 59, so the width grows by 20. The move to the midpoint first
        // lets the header register a drag.
        const int border = header->sectionViewportPosition(section) + header->sectionSize(section);
        const int y = header->height() / 2;
        const QPoint from(border - 1, y);
        const QPoint to(border - 1 + pixels - header->sectionSize(section), y);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), (from + to) / 2);
        QTest::mouseMove(header->viewport(), to);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    }

    static std::string setting(const char* key)
    {
        std::vector<SettingValue> value;
        // Reads one whole-text value of the key from the ImportFormat section, where the dialog
        // stores its choices on OK.
        ReadSetting("ImportFormat", key, "", "", value, 1, SettingType::WholeText);
        return SettingText(value[0]);
    }

    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    QPointer<frmBrevol> m_frame;
    // Filled by openDialog and updated by the dialog when OK is accepted.
    ImportState m_state;
    std::unique_ptr<frmDataFormat> m_dialog;
    // Set once the polling callback has acted on a format dialog, so tests can check whether one
    // appeared.
    bool m_dialogSeen = false;
    // While true the polling timer keeps looking for the dialog; clearing it makes the timer
    // delete itself at its next tick.
    bool m_pendingDialog = false;
};

QTEST_MAIN(ImportDialogTest)
#include "ImportDialogTest.moc"
