#pragma once

#include "project/DataCheck.h"
#include "project/EngineLauncher.h"
#include "project/Project.h"
#include "project/RunAnalysis.h"
#include "project/RunUi.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/frame/WindowHost.h"

#include <memory>
#include <string>

namespace brevol {

class frmWait;

// The data window's Analysis commands on the workbench's windows: the run of
// RunAnalysis behind the wait window, with the text viewers of the host
// (old results closed, the new ".out" opened), and the Check Data command.
// The messages and the busy pointer go through the services' user
// interface.
class RunController : public RunUi
{
public:
    RunController(WorkbenchServices& services, WindowHost& host, std::string programDirectory,
                  EngineLauncher& launcher);
    ~RunController() override;

    // The Run command, with RunEndMessage after it.
    RunOutcome run(Project& project);
    // The Check Data command: the check, its report always opened (in place
    // of a viewer of an earlier one); a report that cannot be written is a
    // message.
    DataCheckResult checkData(Project& project);

    void closeViewers(const std::string& path) override;
    void openInViewer(const std::string& path) override;
    void showWaitWindow(StopRequest& stop) override;
    void closeWaitWindow() override;

    // The wait window while the engine runs, else nullptr.
    frmWait* waitWindow() const { return m_wait.get(); }

private:
    WorkbenchServices& m_services;
    WindowHost& m_host;
    std::string m_programDirectory;
    EngineLauncher& m_launcher;
    std::unique_ptr<frmWait> m_wait;
};

// What the data window's "&Run" and "&Check Data" call: the commands above
// with the services' program folder and engine. The project's caption may
// change (a project never saved becomes Untitled.bdc); the data window shows
// project.caption afterwards.
RunOutcome RunProject(Project& project, WorkbenchServices& services, WindowHost& host);
DataCheckResult CheckProject(Project& project, WorkbenchServices& services, WindowHost& host);

} // namespace brevol
