#pragma once

#include "app/batch/BatchArguments.h"
#include "fileio/Result.h"
#include "project/Project.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace brevol {

// Exit codes of brevol-batch.
inline constexpr int kBatchPassed = 0;
inline constexpr int kBatchCheckErrors = 1;
inline constexpr int kBatchFailure = 2; // usage mistake or a file fault

// Builds a project from a CSV file as the command line describes it: line k
// becomes row k (fields split by the "<CSV>" rules and trimmed of spaces),
// columns take their type, format and label from the lists, the settings from
// the options, then the project is settled as an opened project file is.
// Tokenizer errors go to `err` as "<error text> at <k>"; the fields before the
// error are kept. Fails, leaving `project` as it was, when the file cannot be
// read.
Result LoadCsvProject(const BatchArguments& arguments, Project& project, std::ostream& err);

// Runs brevol-batch with its arguments (without the program name);
// `executablePath` locates the default program directory. A command whose
// output would replace its source, a source too large for memory, and
// output that cannot be written to `out` all end in kBatchFailure with a
// message on `err`.
int RunBatch(const std::vector<std::string>& args, const std::string& executablePath,
             std::ostream& out, std::ostream& err);

} // namespace brevol
