#pragma once

#include "import/ImportLimits.h"
#include "import/workbook/IsolatedReader.h"

#include <cstddef>
#include <cstdint>

namespace brevol {

// Bounds on what a workbook may make the readers do, so that a corrupt or
// hostile file (a zip bomb, a cell at the far corner of the grid, endless
// nesting, a million-fold repetition) fails cleanly within seconds instead of
// taking all memory or hanging. Real workbooks stay far below them.
struct WorkbookLimits
{
    std::uint64_t maxCells = kMaxImportCells;              // the sheet's rows × columns
    std::uint64_t maxPartBytes = std::uint64_t(4) << 30;   // unpacked bytes of one XML part
    std::size_t maxSmallPartBytes = std::size_t(64) << 20; // parts read whole (relations, lists)
    std::size_t maxElementBytes = std::size_t(256) << 20;  // one row or one string
    std::size_t maxDepth = 256;                            // nesting of XML elements
    std::uint64_t maxStringBytes = std::uint64_t(2) << 30; // all shared strings together
    std::size_t maxWorksheets = 65536;
    IsolationLimits reader; // the child process that reads ".xls" files
};

} // namespace brevol
