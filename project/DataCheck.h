#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"
#include "project/Project.h"
#include "support/UserInterface.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The outcome of the data check. `ok` says that the report was written (a
// report that could not be written is a failure, `message` naming its path);
// `passed` that it holds no error.
struct DataCheckResult : Result
{
    // True when the report was written and holds no error. A report that
    // could not be written never counts as a pass.
    bool passed = false;
    // True when the caller should open the report: always from the Check Data
    // command, from a run only when there were errors. False when no report
    // could be written.
    bool showReport = false;
    // The usable role of every column: types[c - 1] is column c's code, "R",
    // "C", "F" or "W" in upper case, any other code as typed, or empty for a
    // column that is skipped or that the check rejected.
    std::vector<std::string> types;
    std::string reportPath;
    int errorCount = 0;
    int warningCount = 0;
};

// Examines the project against the model's rules (DataCheckRules.h) and
// writes the report of errors and warnings (8-bit text, CR LF lines) beside
// the project file, with ".err" in place of its extension. A project without
// a file name is first named Untitled.bdc in `programDirectory` (SetFileName);
// nothing else in the project changes. The report replaces an old one
// atomically; when it cannot be written, an old report of that name is
// removed (it would describe another state of the project). The busy pointer
// of `ui` shows while the check runs; `faults` lets tests fail the write.
DataCheckResult CheckData(Project& project, const std::string& programDirectory, bool showAlways,
                          UserInterface& ui, FileFaults& faults = NoFileFaults());

// The report's text, as CheckData writes it, for a project that already has
// its file name; `types`, `errorCount` and `warningCount` of `result` are
// filled in, the rest is left alone.
std::string BuildCheckReport(const Project& project, DataCheckResult& result);

// The report path of a project file: the extension (after the last "." that
// follows the last path separator) replaced by ".err", or ".err" appended.
std::string ReportPathFor(std::string_view projectPath);

} // namespace brevol
