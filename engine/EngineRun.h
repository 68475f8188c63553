#pragma once

#include "engine/FileAccess.h"
#include "engine/ModelFit.h"

#include <ostream>
#include <string>

namespace engine {

// Exit statuses of the engine program.
enum ExitStatus
{
    kFitted = 0,      // a fit was made, converged or not (BASE.sum says which)
    kBadInput = 2,    // the input could not be analysed; BASE.out says why
    kWriteFailed = 3, // a result file could not be written; diagnostics say which
};

// One run of the engine on base + ".brv": read, check, fit, and replace
// base + ".out", ".sum", ".prm", ".pri", ".tab", ".fsc". Bad input gives a
// BASE.out that names the problem and removes the other result files of the
// base, so that none of an earlier run is taken for this one's. Problems are
// also written to diagnostics.
int RunEngine(const std::string& base, FileAccess& files, std::ostream& diagnostics,
              const FitOptions& options = {});

} // namespace engine
