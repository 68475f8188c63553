// The Run and Check Data commands on real windows, with the stand-in engine
// (built beside this test) as the program directory's engine.

#include "windows/run/RunController.h"

#include "common/FakeWorkbench.h"
#include "common/QtFileBytes.h"
#include "common/TemporaryConfig.h"
#include "common/TestProject.h"
#include "project/ProcessEngineLauncher.h"
#include "project/ProjectOperations.h"
#include "windows/frame/frmBrevol.h"
#include "windows/run/frmWait.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace brevol;

namespace {

using test::ReadBytes;
using test::WriteBytes;

// Builds the project every run test starts from: three entries of four data values each, titled
// "Window study". Its third entry carries type code "C", and checkReportsOpenInAViewer clears that
// code and puts it back.
Project StudyProject()
{
    Project project = test::MakeProject({
        {"R", "I1", "Q1", {"0", "1", "1", "0"}},
        {"R", "I1", "Q2", {"1", "0", "1", "9"}},
        {"C", "F5.1", "Age", {"34.5", "22", "41", "50"}},
    });
    project.settings.title = "Window study";
    return project;
}

// Keeps the order viewerWindows() gives, so comparing the result checks both which viewers are
// open and their order.
QStringList Captions(const QList<frmTextFileViewer*>& viewers)
{
    QStringList captions;
    for (const frmTextFileViewer* viewer : viewers) {
        captions << viewer->windowTitle();
    }
    return captions;
}

} // namespace

class RunControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. It gives each test a fresh config, a fresh program directory and a
    // fresh data directory, then shows a frame built on the fake workbench's services.
    void init()
    {
        m_config = std::make_unique<test::TemporaryConfig>();
        m_program = std::make_unique<QTemporaryDir>();
        m_data = std::make_unique<QTemporaryDir>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        const QString engine = m_program->filePath(QStringLiteral("BREVOL"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/brevol_standin_engine"),
                            engine));
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::ExeOwner));
        m_controller = std::make_unique<RunController>(
            m_workbench->services, *m_frame, m_program->path().toStdString() + "/", m_launcher);
    }

    void cleanup()
    {
        qunsetenv("BREVOL_STANDIN");
        qunsetenv("BREVOL_STANDIN_SECONDS");
        // Tears down in reverse: the controller before the frame it was given, the frame before
        // the workbench whose services it uses, and the directories last. Because m_frame is a
        // QPointer, deleting data() is a no-op if the frame is already gone.
        m_controller.reset();
        delete m_frame.data();
        m_workbench.reset();
        m_data.reset();
        m_program.reset();
        m_config.reset();
    }

    // The wait window shows over the disabled frame while the engine works;
    // afterwards the viewer of the old output is gone and the new output
    // shows in a viewer of its own.
    void runShowsTheNewOutputInPlaceOfTheOld()
    {
        const QString out = m_data->filePath(QStringLiteral("study.out"));
        // The old output has CRLF line ends and a text that no engine run produces, so a viewer
        // still showing it would be noticed.
        WriteBytes(out, "last run's output\r\n");
        // The QPointer turns null once the old viewer is deleted, and that is what the test looks
        // for after the run.
        QPointer<frmTextFileViewer> old = OpenInViewer(m_workbench->services, *m_frame, out);
        QVERIFY(old);
        Project project = StudyProject();
        SetFileName(project, m_data->filePath(QStringLiteral("study.bdc")).toStdString());

        // "long" with 1 second keeps the run brief, yet long enough for the wait window to be seen
        // while the engine works.
        qputenv("BREVOL_STANDIN", "long");
        qputenv("BREVOL_STANDIN_SECONDS", "1");
        bool sawWaitWindow = false;
        // The test needs this hook to run while run() waits. It pumps events so the wait window
        // can show. sawWaitWindow is overwritten on every pump that finds a wait window, so the
        // last such pump decides the result.
        m_workbench->messages.onPump = [&] {
            QCoreApplication::processEvents();
            if (frmWait* wait = m_controller->waitWindow()) {
                sawWaitWindow = wait->isVisible() && !m_frame->isEnabled() &&
                                wait->message().startsWith(QStringLiteral("Calculations"));
            }
        };
        const RunOutcome outcome = m_controller->run(project);

        QVERIFY(sawWaitWindow);
        // After the run, the wait window is gone and the frame is enabled again.
        QVERIFY(!m_controller->waitWindow());
        QVERIFY(m_frame->isEnabled());
        QCOMPARE(outcome.outputPath, out.toStdString());
        // QTRY_VERIFY spins the event loop while it polls, so a deferred deletion of the old
        // viewer still counts.
        QTRY_VERIFY(!old);
        const QList<frmTextFileViewer*> viewers = m_frame->viewerWindows();
        // One caption only: the new output's viewer took the place of the old one rather than
        // opening beside it.
        QCOMPARE(Captions(viewers), QStringList{QStringLiteral("study.out")});
        QCOMPARE(viewers.constFirst()->fileName(), out);
        QVERIFY(viewers.constFirst()->text().startsWith(QStringLiteral("Stand-in engine\n")));
        QVERIFY(viewers.constFirst()->text().contains(QStringLiteral("Cycle 10\n")));
        QVERIFY(m_workbench->messages.asked.empty());
        // busyDepth back at 0 shows that every busy indication started during the run was ended.
        QCOMPARE(m_workbench->messages.busyDepth, 0);
    }

    // Closing the wait window and answering Yes stops a long computation;
    // the output written so far opens.
    void closingTheWaitWindowStopsTheEngine()
    {
        Project project = StudyProject();
        SetFileName(project, m_data->filePath(QStringLiteral("study.bdc")).toStdString());
        qputenv("BREVOL_STANDIN", "long");
        qputenv("BREVOL_STANDIN_SECONDS", "30");
        // The scripted Yes answers the question asked when the wait window is closed.
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Yes});
        int pumpsWhileWaiting = 0;
        // Thanks to short-circuiting, only pumps that find a wait window are counted, and the
        // third of them closes it.
        messages.onPump = [&] {
            QCoreApplication::processEvents();
            frmWait* wait = m_controller->waitWindow();
            if (wait && ++pumpsWhileWaiting == 3) {
                wait->close();
            }
        };
        QElapsedTimer clock;
        clock.start();
        const RunOutcome outcome = m_controller->run(project);

        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(outcome.stopped);
        // Two messages: the stop question, then the list of result files the stop left.
        QCOMPARE(messages.asked.size(), size_t(2));
        QCOMPARE(messages.asked[0].text, QStringLiteral("Stop the analysis?"));
        // Then what the stop left.
        QVERIFY2(messages.asked[1].text.startsWith(
                     QStringLiteral("The analysis was stopped.\n\nIt left these result files:\n")),
                 qPrintable(messages.asked[1].text));
        QVERIFY(messages.asked[1].text.contains(m_data->filePath(QStringLiteral("study.out"))));
        const QList<frmTextFileViewer*> viewers = m_frame->viewerWindows();
        QCOMPARE(Captions(viewers), QStringList{QStringLiteral("study.out")});
        // The viewer holds partial output: "Helper process" is there, but "Cycle 300" is not.
        QVERIFY(viewers.constFirst()->text().contains(QStringLiteral("Helper process")));
        QVERIFY(!viewers.constFirst()->text().contains(QStringLiteral("Cycle 300")));
        QVERIFY(m_frame->isEnabled());
    }

    void missingEngineSaysSoAndOpensNothing()
    {
        // With the engine file removed, the run must end with EngineMissing after one critical
        // message answered Ok.
        QFile::remove(m_program->filePath(QStringLiteral("BREVOL")));
        Project project = StudyProject();
        SetFileName(project, m_data->filePath(QStringLiteral("study.bdc")).toStdString());
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::Ok});

        const RunOutcome outcome = m_controller->run(project);

        QCOMPARE(outcome.end, RunEnd::EngineMissing);
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].title, QStringLiteral("Missing Program"));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Critical);
        QCOMPARE(messages.busyDepth, 0);
        QVERIFY(m_frame->viewerWindows().isEmpty());
        // study.brv still turns up in the program directory, although the project's data file is
        // in m_data.
        QVERIFY(QFile::exists(m_program->filePath(QStringLiteral("study.brv"))));
    }

    // A run stopped by the check shows its report; Check Data shows it always.
    void checkReportsOpenInAViewer()
    {
        Project broken = StudyProject();
        // Clearing the third entry's type code makes the check report that no covariates are
        // specified, so the run stops before the engine.
        broken.column(3).typeCode.clear();
        SetFileName(broken, m_data->filePath(QStringLiteral("study.bdc")).toStdString());
        const RunOutcome outcome = m_controller->run(broken);
        QCOMPARE(outcome.end, RunEnd::CheckErrors);
        QCOMPARE(Captions(m_frame->viewerWindows()), QStringList{QStringLiteral("study.err")});
        // This uses the workbench's default messages, which must hold exactly the one message
        // about check errors.
        QCOMPARE(m_workbench->messages.asked.size(), size_t(1));
        QVERIFY(m_workbench->messages.asked[0].text.startsWith(
            QStringLiteral("The data check found errors, so no analysis ran.")));
        QVERIFY(m_frame->viewerWindows().constFirst()->text().contains(
            QStringLiteral("No Covariates are specified.")));

        // Checked again once fixed: the report's viewer shows the new report.
        broken.column(3).typeCode = "C";
        // Holds the report's viewer, so the test can see that a second check replaces it rather
        // than opening another.
        QPointer<frmTextFileViewer> first = m_frame->viewerWindows().constFirst();
        QVERIFY(m_controller->checkData(broken).passed);
        QTRY_VERIFY(!first);
        QCOMPARE(Captions(m_frame->viewerWindows()), QStringList{QStringLiteral("study.err")});
        QVERIFY(m_frame->viewerWindows().constFirst()->text().startsWith(
            QStringLiteral("There are no errors.")));

        // A project never saved is named Untitled.bdc by checkData, and its report Untitled.err
        // goes into the program directory. The study.err viewer stays open, so two viewers follow,
        // in that order.
        Project clean = StudyProject();
        const DataCheckResult check = m_controller->checkData(clean);
        QVERIFY(check.passed);
        QCOMPARE(clean.caption, std::string("Untitled.bdc"));
        QCOMPARE(Captions(m_frame->viewerWindows()),
                 (QStringList{QStringLiteral("study.err"), QStringLiteral("Untitled.err")}));
        QCOMPARE(m_frame->viewerWindows().constLast()->fileName(),
                 m_program->filePath(QStringLiteral("Untitled.err")));
    }

    // Rows the check warned about: the report opens beside the output, which
    // is in front, and a message counts the rows left out.
    void rowsLeftOutAreCountedBesideTheOutput()
    {
        Project project = StudyProject();
        // "old" written into a cell makes the check warn about that cell's row, so the message
        // counts 1 of the 4 rows with data.
        project.sheet.setCellText(3, 3, "old");
        SetFileName(project, m_data->filePath(QStringLiteral("study.bdc")).toStdString());
        m_controller->run(project);
        QCOMPARE(Captions(m_frame->viewerWindows()),
                 (QStringList{QStringLiteral("study.err"), QStringLiteral("study.out")}));
        // The active sub-window holds the last viewer, the output, so the output is in front of
        // the report.
        QCOMPARE(m_frame->mdiArea()->activeSubWindow()->widget(),
                 m_frame->viewerWindows().constLast());
        QCOMPARE(m_workbench->messages.asked.size(), size_t(1));
        QCOMPARE(m_workbench->messages.asked[0].text,
                 QStringLiteral("1 of the 4 sheet rows with data was left out of the analysis.\n\n"
                                "The warnings of the data check in ") +
                     m_data->filePath(QStringLiteral("study.err")) + QStringLiteral(" say why."));
    }

    void neverSavedProjectRunsAsUntitled()
    {
        Project project = StudyProject();
        // No file name is set, so the run names the project Untitled.bdc and puts Untitled.out in
        // the program directory.
        m_controller->run(project);
        QCOMPARE(project.caption, std::string("Untitled.bdc"));
        QCOMPARE(Captions(m_frame->viewerWindows()), QStringList{QStringLiteral("Untitled.out")});
        QCOMPARE(m_frame->viewerWindows().constFirst()->fileName(),
                 m_program->filePath(QStringLiteral("Untitled.out")));
    }

private:
    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    // A QPointer, so cleanup's delete does nothing if the frame has already been deleted.
    QPointer<frmBrevol> m_frame;
    // Built once per test object with a 500 ms duration and shared by every controller. It is
    // declared before m_controller, so it is destroyed after the controller.
    ProcessEngineLauncher m_launcher{std::chrono::milliseconds(500)};
    std::unique_ptr<RunController> m_controller;
};

QTEST_MAIN(RunControllerTest)
#include "RunControllerTest.moc"
