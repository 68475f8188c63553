#pragma once

#include "project/Project.h"

#include <iosfwd>
#include <string>

namespace brevol {

// Exit code of brevol-batch run when the engine is missing, wrote no ".out"
// or refused its input.
inline constexpr int kBatchNoOutput = 3;

// brevol-batch run: the analysis run as the Run command does it, without
// windows. The check, the engine input, the engine of the program directory
// and the gathering of its files beside the project; the path of each result
// file gathered goes to `out`, what a window would say to `err`. Ctrl+C (or
// SIGTERM) while the engine runs stops it as closing the wait window does,
// and the files it left are gathered (further interrupts do not cut that
// short). Returns the exit code: 0 when a ".out"
// was produced, 1 on check errors (the report's path printed), 3 when the
// engine is missing, produced no ".out" or refused its input, 2 when a file
// could not be written or gathered beside the project, or another run of a
// project of the same name uses the program directory, 130 when interrupted.
int RunVerb(Project& project, const std::string& programDirectory, std::ostream& out,
            std::ostream& err);

} // namespace brevol
