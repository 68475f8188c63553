#pragma once

#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The outcome of the data check.
struct DataCheckResult
{
    // True when the report holds no error and was written. A report that
    // could not be written never counts as a pass.
    bool ok = false;
    // True when the caller should open the report: always from the Check Data
    // command, from a run only when there were errors. False when no report
    // could be written.
    bool showReport = false;
    // The usable role of every column: types[c - 1] is column c's code, "R",
    // "C", "F" or "W" in upper case, any other code as typed, or empty for a
    // column that is skipped or that the check rejected.
    std::vector<std::string> types;
    std::string reportPath;
    bool reportWritten = false;
    // When the report could not be written: a message naming its path.
    std::string failure;
    int errorCount = 0;
    int warningCount = 0;
};

// Examines the project against the model's rules and writes the report of
// errors and warnings (8-bit text, CR LF lines) beside the project file, with
// ".err" in place of its extension. A project without a file name is first
// named Untitled.bdc in `programDirectory` (SetFileName); nothing else in the
// project changes. The report replaces an old one atomically; when it cannot
// be written, an old report of that name is removed (it would describe another
// state of the project) and `failure` names the path. The busy pointer shows
// while the check runs.
DataCheckResult CheckData(Project& project, const std::string& programDirectory, bool showAlways);

// The report's text, as CheckData writes it, for a project that already has
// its file name; `types`, `errorCount` and `warningCount` of `result` are
// filled in, the rest is left alone.
std::string BuildCheckReport(const Project& project, DataCheckResult& result);

// The report path of a project file: the extension (after the last "." that
// follows the last path separator) replaced by ".err", or ".err" appended.
std::string ReportPathFor(std::string_view projectPath);

// The path with its extension (as above) replaced by `extension`.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// A folder path that ends with exactly the separator it needs ("" stays "").
std::string WithTrailingSeparator(std::string_view folder);

} // namespace brevol
