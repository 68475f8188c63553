/*
 * Carries out the Run and Check Data commands for one project. RunAnalysis and CheckData do the
 * work, and RunAnalysis calls back into the controller, as its RunUi, to show and close the wait
 * window and to close and reopen report viewers in the host. The wait window lives in m_wait from
 * showWaitWindow until closeWaitWindow. Its Stop answer reaches the engine only through the
 * StopRequest handed to showWaitWindow. RunProject and CheckProject build a controller for a
 * single command and drop it when the command returns.
 */
#include "windows/run/RunController.h"

#include "project/RunPaths.h"
#include "windows/common/CoreText.h"
#include "windows/common/MessageBoxes.h"
#include "windows/run/frmWait.h"
#include "windows/viewer/frmTextFileViewer.h"

#include <QMdiSubWindow>
#include <utility>

namespace brevol {

RunController::RunController(WorkbenchServices& services, WindowHost& host,
                             std::string programDirectory, EngineLauncher& launcher)
    : m_services(services), m_host(host), m_programDirectory(std::move(programDirectory)),
      m_launcher(launcher)
{}

RunController::~RunController() = default;

RunOutcome RunController::run(Project& project)
{
    const RunOutcome outcome =
        RunAnalysis(project, m_programDirectory, m_launcher, *this, m_services.ui);
    // Beside the report or the output the run opened: what they alone would
    // not say.
    if (const std::string message = RunEndMessage(outcome); !message.empty()) {
        ShowMessage(m_services.ui, ToQString(message), QString(), PromptIcon::Information);
    }
    return outcome;
}

DataCheckResult RunController::checkData(Project& project)
{
    const DataCheckResult check = CheckData(project, m_programDirectory, true, m_services.ui);
    // A failed check shows its message and opens nothing; a passing check opens its report only
    // when showReport is set.
    if (!check.ok) {
        ShowMessage(m_services.ui, ToQString(check.message), QString(), PromptIcon::Exclamation);
    } else if (check.showReport) {
        // A viewer of an earlier report would show what is no longer true.
        closeViewers(check.reportPath);
        openInViewer(check.reportPath);
    }
    return check;
}

void RunController::closeViewers(const std::string& path)
{
    // Paths are compared by SamePathText, so every viewer of the report is closed, however many
    // there are.
    for (frmTextFileViewer* viewer : ChildWindows<frmTextFileViewer>(m_host)) {
        if (!SamePathText(FromQString(viewer->fileName()), path)) {
            continue;
        }
        // A viewer inside an MDI sub-window is closed through that sub-window, so the frame goes
        // with it.
        if (auto* window = qobject_cast<QMdiSubWindow*>(viewer->parentWidget())) {
            window->close();
        } else {
            viewer->close();
        }
    }
}

void RunController::openInViewer(const std::string& path)
{
    OpenInViewer(m_services, m_host, ToQString(path));
}

void RunController::showWaitWindow(StopRequest& stop)
{
    m_wait = std::make_unique<frmWait>(m_services);
    // The lambda holds stop by reference, so the StopRequest must outlive the wait window, which
    // closeWaitWindow ends.
    QObject::connect(m_wait.get(), &frmWait::stopRequested, [&stop] { stop.request(); });
    m_wait->showOver(m_host.ownerWidget());
}

void RunController::closeWaitWindow()
{
    if (m_wait) {
        // finish comes before reset, so the close is one the wait window accepts; a plain close
        // would be refused while the run goes on.
        m_wait->finish();
        m_wait.reset();
    }
}

RunOutcome RunProject(Project& project, WorkbenchServices& services, WindowHost& host)
{
    // A fresh controller for each command, so no wait window or other state carries over from one
    // run to the next.
    RunController controller(services, host, services.program.directory, services.engine);
    return controller.run(project);
}

DataCheckResult CheckProject(Project& project, WorkbenchServices& services, WindowHost& host)
{
    RunController controller(services, host, services.program.directory, services.engine);
    return controller.checkData(project);
}

} // namespace brevol
