#pragma once

#include "support/Process.h"
#include "support/UserInterface.h"

#include <string>

namespace brevol {

// Starts the statistical engine and waits for it to end. A run takes one by
// reference: the workbench and brevol-batch pass ProcessEngineLauncher, tests
// a fake that writes the result files a case needs.
class EngineLauncher
{
public:
    virtual ~EngineLauncher() = default;

    // Runs the command line (the engine and its one argument) to its end,
    // letting `ui`'s events run while it waits; when `stop` is requested
    // meanwhile, the engine is ended early. Returns its exit code, 0 when it
    // could not be started.
    virtual int run(const std::string& commandLine, UserInterface& ui, const StopRequest& stop) = 0;
};

} // namespace brevol
