// The project-file commands on real windows with scripted file dialogs and
// message boxes: Save, Save As, Open, the close question, Exit, and files
// dropped on the main frame.

#include "common/FakeWorkbench.h"
#include "common/InjectedFileFaults.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "common/TestProject.h"
#include "project/ProjectFile.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/EntryTextBox.h"
#include "windows/data/FactorNameList.h"
#include "windows/data/ModelSettingsPanel.h"
#include "windows/data/frmData.h"
#include "windows/frame/ProjectFileProgressDialog.h"
#include "windows/frame/frmBrevol.h"
#include "windows/rules/FileDialogRules.h"
#include "windows/viewer/ViewerTextBox.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace brevol;

namespace {

// Appears in the Save As and Open dialog titles after "Save As " and "Open ".
const QString kKind = QStringLiteral("BRV Data and Configuration");

QString CloseQuestionFor(const QString& caption)
{
    // The exact close question for a window caption, including its trailing space.
    return QStringLiteral("Do you want to save the changes you made to '") + caption +
           QStringLiteral("'? ");
}

} // namespace

class ProjectFileCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh configuration, folder and workbench for every test. The frame is shown and
        // exposed before any clicks or keys reach it.
        m_config = std::make_unique<test::TemporaryConfig>();
        m_folder = std::make_unique<QTemporaryDir>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->resize(900, 760);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }

    void cleanup()
    {
        // m_frame is a QPointer, so if the frame was already deleted, this deletes null and does
        // nothing. The frame goes before the workbench whose services it was built with.
        delete m_frame.data();
        m_workbench.reset();
        m_folder.reset();
        m_config.reset();
    }

    // A project typed in, saved, closed and opened again is the same in
    // every cell, type, label, format and setting.
    void aProjectComesBackAsItWasSaved()
    {
        m_frame->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        activate();
        // Three rows of three cells; each row is entered from its first column, moving on with
        // Tab.
        const char* const cells[3][3] = {{"1", "0", "34.5"}, {"0", "1", "51"}, {"1", "1", "29"}};
        for (int row = 1; row <= 3; ++row) {
            clickCell(data, 1, row);
            for (int column = 1; column <= 3; ++column) {
                // Key by key to whatever has the focus: the sheet, then its editor.
                for (const char* key = cells[row - 1][column - 1]; *key; ++key) {
                    QTest::keyClick(QApplication::focusWidget(), *key);
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
        }
        // The last value is 0 for the columns that come back as type "R" and 1 for the one that
        // comes back as "C".
        data->sheetModel()->applyColumnProperties(1, {"Smoker", "I1", 0});
        data->sheetModel()->applyColumnProperties(2, {"Resp 2", "I1", 0});
        data->sheetModel()->applyColumnProperties(3, {"Age", "F5.1", 1});
        typeInto(data->titleBox(), QStringLiteral("Health survey, first look"));
        typeInto(data->settingsPanel()->newtonCyclesBox(), QStringLiteral("30"));
        typeInto(data->settingsPanel()->factorsBox(), QStringLiteral("2"));
        clickCell(data, 1, 1);
        editName(data, 1, QStringLiteral("Health"));
        // Saved with the cursor still in the factors box: what it holds counts.
        typeInto(data->settingsPanel()->factorsBox(), QStringLiteral("3"));
        QVERIFY(data->project().modified);

        const QString path = m_folder->filePath(QStringLiteral("survey.bdc"));
        // The answer has no extension, and the saved file is expected at survey.bdc.
        m_workbench->dialogs.choose(m_folder->filePath(QStringLiteral("survey")));
        // Ctrl+S goes to the factors box while it still has the focus.
        QTest::keyClick(data->settingsPanel()->factorsBox(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_workbench->dialogs.requests.size(), 1);
        const FileDialogRequest& request = m_workbench->dialogs.requests[0];
        QVERIFY(request.save);
        QCOMPARE(request.title, QStringLiteral("Save As ") + kKind);
        QCOMPARE(request.nameFilters, QStringList{"BRV files (*.bdc)"});
        QCOMPARE(request.fileName, QString());
        QCOMPARE(request.placementMode, 2);
        QVERIFY(QFile::exists(path));
        // "[*]" is the placeholder Qt uses for the window-modified marker.
        QCOMPARE(data->windowTitle(), QStringLiteral("survey.bdc[*]"));
        QVERIFY(!data->project().modified);
        QCOMPARE(data->settingsPanel()->factorsBox()->text(), QStringLiteral("3"));
        // A copy of the project as saved, compared with what is reopened.
        const Project saved = data->project();

        // Closed without a question, opened through the frame's Open.
        QPointer<frmData> closing = data;
        m_workbench->freshMessages();
        data->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
        QTRY_VERIFY(!closing);
        QVERIFY(m_workbench->messages.asked.empty());
        m_workbench->dialogs.choose(path);
        m_frame->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        frmData* reopened = m_frame->dataWindow();
        QVERIFY(reopened);
        QCOMPARE(m_workbench->dialogs.requests.last().title, QStringLiteral("Open ") + kKind);
        QCOMPARE(reopened->windowTitle(), QStringLiteral("survey.bdc[*]"));
        QVERIFY(!reopened->project().modified);
        QVERIFY(m_workbench->messages.asked.empty());

        const Project& opened = reopened->project();
        QCOMPARE(opened.settings.title, std::string("Health survey, first look"));
        QCOMPARE(opened.settings.itn, std::string("30"));
        QCOMPARE(opened.settings.nfac, std::string("3"));
        // Three factors: the first named Health, the other two with their default names.
        QCOMPARE(opened.settings.factorNames,
                 (std::vector<std::string>{"Health", "Factor 2", "Factor 3"}));
        QCOMPARE(opened.rowCount(), 3);
        QCOMPARE(opened.columnCount(), 3);
        for (int column = 1; column <= 3; ++column) {
            QCOMPARE(opened.column(column), saved.column(column));
            for (int row = 1; row <= 3; ++row) {
                QCOMPARE(opened.sheet.cellText(row, column), saved.sheet.cellText(row, column));
            }
        }
        QCOMPARE(opened.column(1), (ColumnAttributes{"R", "Smoker", "I1"}));
        QCOMPARE(opened.column(3), (ColumnAttributes{"C", "Age", "F5.1"}));
        // Format F5.1 shows the stored "51" as "51.0".
        QCOMPARE(opened.sheet.displayText(2, 3), std::string("51.0"));

        // The fields show what was stored; the import is not offered.
        QCOMPARE(reopened->titleBox()->text(), QStringLiteral("Health survey, first look"));
        QCOMPARE(reopened->settingsPanel()->newtonCyclesBox()->text(), QStringLiteral("30"));
        QCOMPARE(reopened->settingsPanel()->factorsBox()->text(), QStringLiteral("3"));
        QCOMPARE(reopened->settingsPanel()->factorNameList()->name(1), QStringLiteral("Health"));
        QCOMPARE(reopened->settingsPanel()->factorNameList()->rowCount(), 3);
        QVERIFY(!reopened->importAction()->isEnabled());
    }

    void fiveFactorsOnThreeColumnsReopenAsThree()
    {
        // Three columns but five factors and five names.
        Project project = test::MakeProject({{"R", "I1", "Resp 1", {"1"}},
                                             {"R", "I1", "Resp 2", {"0"}},
                                             {"C", "F4.1", "Cov 1", {"2"}}});
        project.settings.nfac = "5";
        project.settings.factorNames = {"A", "B", "C", "D", "E"};
        frmData* data = open(std::move(project));
        const QString path = m_folder->filePath(QStringLiteral("narrow.bdc"));
        m_workbench->dialogs.choose(path);
        QVERIFY(data->saveAs());
        closeAll();
        QVERIFY(m_frame->openProjectFile(path));
        const Project& opened = m_frame->dataWindow()->project();
        // On reopening, the factor count is cut to three and only the first three names are kept.
        QCOMPARE(opened.settings.nfac, std::string("3"));
        QCOMPARE(opened.settings.factorNames, (std::vector<std::string>{"A", "B", "C"}));
        QCOMPARE(m_frame->dataWindow()->settingsPanel()->factorNameList()->rowCount(), 3);

        // One project per workbench.
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Ok});
        QVERIFY(!m_frame->openProjectFile(path));
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].text,
                 QStringLiteral("Multiple data and configuration files are not allowed."));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Exclamation);
        QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
    }

    void aNewerFileOpensWithAWarning()
    {
        Project project = test::MakeProject({{"R", "I1", "Resp 1", {"1"}}});
        std::string bytes = SerializeProject(project);
        // Finds the first occurrence of the five characters quote, "100" and a space, and replaces
        // them with the same length so the file reads as newer.
        const auto stamp = bytes.find("\"100 ");
        QVERIFY(stamp != std::string::npos);
        bytes.replace(stamp, 5, "\"101 ");
        const QString path = m_folder->filePath(QStringLiteral("newer.bdc"));
        test::WriteBytes(path, QByteArray::fromStdString(bytes));

        // The Ok answers the File Format Warning.
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Ok});
        m_workbench->dialogs.choose(path);
        m_frame->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].title, QStringLiteral("File Format Warning"));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Exclamation);
        QCOMPARE(messages.asked[0].buttons, PromptButtons::Ok);
        QCOMPARE(messages.asked[0].text,
                 QStringLiteral("The file was saved with a newer version of Brevol and so "
                                "restoration will be incomplete. Brevol version 1.0.1 or newer "
                                "should be used."));
        QVERIFY(m_frame->dataWindow());
        // The warning does not mark the opened project as modified.
        QVERIFY(!m_frame->dataWindow()->project().modified);
    }

    void saveOnANewProjectAsksForANameAndCancellingKeepsItModified()
    {
        m_frame->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        frmData* data = m_frame->dataWindow();
        activate();
        typeInto(data->titleBox(), QStringLiteral("Draft"));
        // Commits the title edit so the project counts as modified.
        data->finishEditing();
        QVERIFY(data->project().modified);
        data->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger(); // the dialog is cancelled
        QCOMPARE(m_workbench->dialogs.requests.size(), 1);
        QCOMPARE(m_workbench->dialogs.requests[0].title, QStringLiteral("Save As ") + kKind);
        QVERIFY(data->project().modified);
        QCOMPARE(data->windowTitle(), QStringLiteral("Untitled[*]"));
        // A cancelled Save As writes nothing to the folder.
        QVERIFY(QDir(m_folder->path()).isEmpty());
    }

    void saveWritesANamedProjectInPlace()
    {
        const QString path = m_folder->filePath(QStringLiteral("study.bdc"));
        frmData* data = openSaved(path);
        data->sheetModel()->enterText(1, 1, QStringLiteral("0"));
        data->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
        QVERIFY(m_workbench->dialogs.requests.isEmpty());
        QVERIFY(!data->project().modified);
        // Read back with a separate ScriptedMessages, so no prompt reaches the workbench.
        Project check;
        test::ScriptedMessages quiet;
        QVERIFY(OpenProjectFile(path.toStdString(), check, quiet).ok);
        QCOMPARE(check.sheet.cellText(1, 1), std::string_view("0"));

        // Save As offers the file's name without its extension.
        m_workbench->dialogs.choose(QString());
        data->findChild<QAction*>(QStringLiteral("mnuSaveAs"))->trigger();
        QCOMPARE(m_workbench->dialogs.requests[0].fileName, QStringLiteral("study"));
    }

    // Opening and saving show the wait cursor while they read and write,
    // and take it away after, whatever the outcome.
    void openingAndSavingShowTheWaitCursor()
    {
        const QString path = m_folder->filePath(QStringLiteral("study.bdc"));
        Project project = test::MakeProject({{"R", "I1", "Resp 1", {"1"}}});
        QVERIFY(SaveProject(project, path.toStdString()).ok);
        test::ScriptedMessages& messages = m_workbench->freshMessages();
        m_workbench->dialogs.choose(path);
        m_frame->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
        frmData* data = m_frame->dataWindow();
        QVERIFY(data);
        // busyShown counts how many times the wait cursor was shown; a busyDepth of 0 means every
        // show was matched by a removal.
        QCOMPARE(messages.busyShown, 1);
        QCOMPARE(messages.busyDepth, 0);
        const int shown = messages.busyShown;
        data->sheetModel()->enterText(1, 1, QStringLiteral("0"));
        data->findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
        QCOMPARE(messages.busyShown, shown + 1);
        QCOMPARE(messages.busyDepth, 0);
    }

    // A long opening shows its progress after a moment; Cancel there stops
    // the reading.
    void theProgressOfALongOpeningCanBeCancelled()
    {
        ProjectFileProgressDialog progress(m_frame);
        // keepGoing reports whether reading should continue; the dialog stays hidden until the
        // delay has passed.
        QVERIFY(progress.keepGoing(0, 1000));
        auto* dialog = m_frame->findChild<QProgressDialog*>(QStringLiteral("openProgress"));
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        // Waits a little past the delay so the next call can show the dialog.
        QTest::qWait(ProjectFileProgressDialog::kDelayMilliseconds + 100);
        QVERIFY(progress.keepGoing(500, 1000));
        QTRY_VERIFY(dialog->isVisible());
        // The dialog's only push button is its Cancel.
        QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        QVERIFY(!progress.keepGoing(600, 1000));
    }

    void theCloseQuestionsThreeAnswers()
    {
        const QString path = m_folder->filePath(QStringLiteral("study.bdc"));
        frmData* data = openSaved(path);
        const QByteArray before = test::ReadBytes(path);
        // Changes a cell so the close question comes up.
        data->sheetModel()->enterText(1, 1, QStringLiteral("0"));

        // Cancel: the window stays, changed.
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Cancel});
        data->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].text, CloseQuestionFor(QStringLiteral("study.bdc")));
        QCOMPARE(messages.asked[0].title, QStringLiteral("Brevol - Data and Configuration"));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Question);
        QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNoCancel);
        // Lets any deferred close run before checking that the window is still there.
        QTest::qWait(10);
        QVERIFY(m_frame->dataWindow());
        QVERIFY(data->project().modified);

        // Yes: saved, then closed.
        QPointer<frmData> window = data;
        messages.answer(PromptAnswer::Yes);
        data->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
        QTRY_VERIFY(!window);
        QVERIFY(test::ReadBytes(path) != before);

        // No: closed without saving.
        data = openSaved(path);
        const QByteArray saved = test::ReadBytes(path);
        data->sheetModel()->enterText(1, 1, QStringLiteral("1"));
        window = data;
        m_workbench->freshMessages({PromptAnswer::No});
        data->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
        QTRY_VERIFY(!window);
        QCOMPARE(test::ReadBytes(path), saved);
    }

    // Yes for a project without a name asks for one; cancelling that keeps
    // the window.
    void yesWithACancelledSaveAsKeepsTheWindow()
    {
        m_frame->findChild<QAction*>(QStringLiteral("mnuNew"))->trigger();
        frmData* data = m_frame->dataWindow();
        // A new, unnamed project with a change in it.
        data->sheetModel()->enterText(1, 1, QStringLiteral("x"));
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Yes});
        data->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].text, CloseQuestionFor(QStringLiteral("Untitled")));
        // Yes led to the Save As dialog. No path was queued for it, so the save was cancelled and
        // the window stays.
        QCOMPARE(m_workbench->dialogs.requests.size(), 1);
        QTest::qWait(10);
        QCOMPARE(m_frame->dataWindow(), data);
        QVERIFY(data->project().modified);
    }

    void aFailedSaveKeepsTheOldFile()
    {
        const QString path = m_folder->filePath(QStringLiteral("study.bdc"));
        openSaved(path);
        closeAll();
        const QByteArray before = test::ReadBytes(path);
        Project project;
        test::ScriptedMessages quiet;
        QVERIFY(OpenProjectFile(path.toStdString(), project, quiet).ok);
        test::InjectedFileFaults faults;
        // Opened with a fault injector so that chosen file steps can be made to fail.
        auto* data = new frmData(std::move(project), m_workbench->services, *m_frame,
                                 frmData::Start::OpenedFile, faults);
        m_frame->addChild(data);
        data->sheetModel()->enterText(1, 1, QStringLiteral("0"));

        // Save: the disk is full.
        faults.inject(FileStep::Write);
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Ok});
        QVERIFY(!data->save());
        QCOMPARE(messages.asked.size(), size_t(1));
        QVERIFY(messages.asked[0].text.startsWith(QStringLiteral("Save failed.\n\n")));
        QCOMPARE(messages.asked[0].title, QStringLiteral("Brevol"));
        // The file on disk is unchanged and the project is still modified.
        QCOMPARE(test::ReadBytes(path), before);
        QVERIFY(data->project().modified);

        // Save As over another project, Yes to the overwrite question: the
        // other file stays as it was, and so do the name and the changes.
        const QString other = m_folder->filePath(QStringLiteral("other.bdc"));
        test::WriteBytes(other, QByteArray("the other project"));
        faults.clear();
        // Now the rename step fails; Yes answers the overwrite question and Ok the error message.
        faults.inject(FileStep::Rename);
        m_workbench->freshMessages({PromptAnswer::Yes, PromptAnswer::Ok});
        m_workbench->dialogs.choose(other);
        QVERIFY(!data->saveAs());
        QCOMPARE(messages.asked.size(), size_t(2));
        QVERIFY(messages.asked[0].title.startsWith(QStringLiteral("Overwrite ")));
        QVERIFY(messages.asked[1].text.startsWith(QStringLiteral("Save failed.")));
        QCOMPARE(test::ReadBytes(other), QByteArray("the other project"));
        QCOMPARE(data->windowTitle(), QStringLiteral("study.bdc[*]"));
        QCOMPARE(QString::fromStdString(data->project().fileName), path);
        QVERIFY(data->project().modified);
        // No extra file is left in the folder by the failed save.
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files),
                 (QStringList{"other.bdc", "study.bdc"}));

        // Once the disk has room, the overwrite replaces it.
        faults.clear();
        m_workbench->freshMessages({PromptAnswer::Yes});
        m_workbench->dialogs.choose(other);
        QVERIFY(data->saveAs());
        QCOMPARE(data->windowTitle(), QStringLiteral("other.bdc[*]"));
        // The new contents start with "{", unlike the placeholder bytes written before.
        QVERIFY(test::ReadBytes(other).startsWith("{"));
    }

    void exitAsksEveryQuestionBeforeAnythingCloses()
    {
        const QString path = m_folder->filePath(QStringLiteral("study.bdc"));
        frmData* data = openSaved(path);
        data->sheetModel()->enterText(1, 1, QStringLiteral("0"));
        const QString notes = m_folder->filePath(QStringLiteral("notes.txt"));
        test::WriteBytes(notes, QByteArray("abc\r\n"));
        m_workbench->dialogs.choose(notes);
        // Opens the notes through the queued path, in a text viewer window.
        frmTextFileViewer* viewer =
            frmTextFileViewer::openTextFile(m_workbench->services, *m_frame);
        viewer->textBox()->setPlainText(QStringLiteral("edited\n"));
        const QByteArray before = test::ReadBytes(path);

        // No for the project, Cancel for the notes: nothing closes, nothing is lost.
        test::ScriptedMessages& messages =
            m_workbench->freshMessages({PromptAnswer::No, PromptAnswer::Cancel});
        // The project is answered No and the notes Cancel; since every question comes before
        // anything closes, both windows stay.
        m_frame->exitAction()->trigger();
        QCOMPARE(messages.asked.size(), size_t(2));
        QCOMPARE(messages.asked[0].text, CloseQuestionFor(QStringLiteral("study.bdc")));
        QVERIFY(messages.asked[1].text.contains(QStringLiteral("notes.txt")));
        QTest::qWait(10);
        QVERIFY(m_frame && m_frame->isVisible());
        QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 2);
        QVERIFY(data->project().modified);
        QCOMPARE(test::ReadBytes(path), before);

        // Cancel for the project: the notes are not even asked about.
        m_workbench->freshMessages({PromptAnswer::Cancel});
        m_frame->exitAction()->trigger();
        // Cancel on the project question stops the questions: only one is asked.
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 2);

        // Yes and No: the project is saved, everything closes.
        m_workbench->freshMessages({PromptAnswer::Yes, PromptAnswer::No});
        // Yes saves the project and No discards the edited notes; the QPointer goes null when the
        // frame is deleted.
        QVERIFY(m_frame->close());
        QTRY_VERIFY(!m_frame);
        QVERIFY(test::ReadBytes(path) != before);
        QCOMPARE(test::ReadBytes(notes), QByteArray("abc\r\n"));
    }

    void droppedFilesOpenAsTheirCommandsWould()
    {
        const QString path = m_folder->filePath(QStringLiteral("study.bdc"));
        openSaved(path);
        closeAll();
        const QString csv = m_folder->filePath(QStringLiteral("data.csv"));
        test::WriteBytes(csv, QByteArray("1,2\r\n"));

        // Two files at once, or a folder, are not taken.
        QVERIFY(!dragEnters({path, csv}));
        QVERIFY(!dragEnters({m_folder->path()}));
        QVERIFY(dragEnters({path}));

        // A project with no data window open: opened here, its folder remembered.
        drop(path);
        QTRY_VERIFY(m_frame->dataWindow());
        QCOMPARE(m_frame->dataWindow()->windowTitle(), QStringLiteral("study.bdc[*]"));
        QCOMPARE(QString::fromStdString(RememberedFolder()),
                 QDir::toNativeSeparators(m_folder->path()) + QDir::separator());

        // With a data window open: another workbench, for the project or the
        // data file (the sheet holds data).
        drop(path);
        QTRY_COMPARE(m_workbench->desktop.instances, QStringList{"/o"});
        drop(csv);
        QTRY_COMPARE(m_workbench->desktop.instances, (QStringList{"/o", "/i"}));
        // The drops open nothing in this frame.
        QCOMPARE(m_frame->mdiArea()->subWindowList().size(), 1);
    }

private:
    void activate()
    {
        // Both calls are made so that keys and focus reach this frame's widgets.
        m_frame->activateWindow();
        QApplication::setActiveWindow(m_frame);
    }

    frmData* open(Project project)
    {
        auto* data = new frmData(std::move(project), m_workbench->services, *m_frame,
                                 frmData::Start::OpenedFile);
        // addChild returns the subwindow holding the data window; focusing the sheet sends the
        // first keys to it.
        m_frame->addChild(data)->showMaximized();
        activate();
        data->sheet()->setFocus();
        return data;
    }

    // A small project saved at `path` and open, unmodified, in a data window.
    frmData* openSaved(const QString& path)
    {
        // Returns nullptr if the save fails. Clearing modified makes the window open as an
        // unchanged, saved project.
        Project project = test::MakeProject({{"R", "I1", "Resp 1", {"1", "0"}},
                                             {"R", "I1", "Resp 2", {"0", "1"}},
                                             {"C", "F4.1", "Age", {"20", "31"}}});
        SetFileName(project, path.toStdString());
        if (!SaveProject(project, path.toStdString()).ok) {
            return nullptr;
        }
        project.modified = false;
        return open(std::move(project));
    }

    void closeAll()
    {
        // Two No answers cover the close questions for up to two changed windows; the QTRY checks
        // wait for the deferred closes.
        m_workbench->freshMessages({PromptAnswer::No, PromptAnswer::No});
        m_frame->closeAllChildren();
        QTRY_VERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
        QTRY_VERIFY(!m_frame->dataWindow());
    }

    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus(Qt::MouseFocusReason);
        // Select all, then delete, so the typed text replaces whatever the box held.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    static void clickCell(frmData* data, int column, int row)
    {
        DataSheetView* sheet = data->sheet();
        // Takes a 1-based column and row, but the model index is built as 0-based (row, column).
        const QModelIndex index = sheet->model()->index(row - 1, column - 1);
        QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(index).center());
    }

    static void editName(frmData* data, int row, const QString& text)
    {
        FactorNameList* list = data->settingsPanel()->factorNameList();
        const QRect cell = list->visualRect(list->model()->index(row - 1, 0));
        // Clicking selects the name's row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        // Typing replaces the name: the first key opens the editor.
        for (const QChar key : text) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        }
        // Return commits the name, and focus going back to the list shows the editor has closed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(QApplication::focusWidget() == list);
    }

    static QMimeData* Files(const QStringList& paths)
    {
        // The caller owns the returned object; both callers hold it in a unique_ptr.
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        mime->setUrls(urls);
        return mime;
    }

    bool dragEnters(const QStringList& paths)
    {
        std::unique_ptr<QMimeData> mime(Files(paths));
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        // Ignored first, so the event counts as accepted only if the frame itself accepts it.
        // sendEvent delivers it at once.
        enter.ignore();
        QApplication::sendEvent(m_frame, &enter);
        return enter.isAccepted();
    }

    // A drag that enters the frame and is dropped there.
    void drop(const QString& path)
    {
        // A drop is only tried after its entry was accepted. It uses a fresh mime object because
        // the one from the entry check is gone.
        QVERIFY(dragEnters({path}));
        std::unique_ptr<QMimeData> mime(Files({path}));
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(m_frame, &event);
    }

    // Each of these is replaced in init and released in cleanup.
    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    // A QPointer, so the tests can see when the frame deletes itself on exit.
    QPointer<frmBrevol> m_frame;
};

QTEST_MAIN(ProjectFileCommandsTest)
#include "ProjectFileCommandsTest.moc"
