#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"
#include "project/Project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brevol {

// The outcome of writing the engine input file. When it could not be
// written, the message names its path; any old file of that name is then left
// as it was.
struct EngineInputResult : Result
{
    std::string path;
    std::int64_t rowsWritten = 0; // data rows that passed every test
};

// The engine input file's path: the program directory, the project's file
// name without folder and extension (as FileNamePart gives it; "Untitled"
// when it has none), ".brv".
std::string EngineInputPathFor(const Project& project, const std::string& programDirectory);

// The bytes of the engine input file (8-bit text, CR LF lines) for the
// columns whose role in `types` (one per sheet column, from CheckData) is
// "R", "C", "F" or "W". Rows with a blank, non-numeric, out-of-range or
// too-wide value in any of those columns are left out; `rowsWritten` gets the
// number of rows written. Every row is written, also beyond 32,767; the row
// count field then simply holds more digits.
std::string BuildEngineInput(const Project& project, const std::vector<std::string>& types,
                             std::int64_t& rowsWritten);

// Writes the engine input file into the program directory, atomically: an
// old file of that name is replaced only by the complete new one. The caller
// has run the data check and stops when it fails.
EngineInputResult WriteEngineInput(const Project& project, const std::vector<std::string>& types,
                                   const std::string& programDirectory,
                                   FileFaults& faults = NoFileFaults());

} // namespace brevol
