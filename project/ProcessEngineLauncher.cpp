/*
 * Runs the engine's command line through RunAndWait, passing on the stop request and this
 * launcher's grace period.
 */
#include "project/ProcessEngineLauncher.h"

namespace brevol {

int ProcessEngineLauncher::run(const std::string& commandLine, UserInterface& ui,
                               const StopRequest& stop)
{
    return RunAndWait(commandLine, true, ui, stop, m_grace);
}

} // namespace brevol
