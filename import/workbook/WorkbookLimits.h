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
    std::size_t maxElementBytes = std::size_t(16) << 20;   // one row, string or start tag
    std::size_t maxDepth = 256;                            // nesting of XML elements
    std::uint64_t maxStringBytes = std::uint64_t(2) << 30; // all shared strings together
    std::size_t maxWorksheets = 65536;
    // What a worksheet (its cells in memory: about 1 KiB a column, 6 bytes a
    // row of a column, a text's bytes and 8 more) or the shared strings (their
    // text and 64 bytes a string) may cost. A part may expand at most to
    // minExpandedBytes plus expandedBytesPerPackedByte for each byte it takes
    // packed in the archive, and never beyond maxExpandedBytes: real data
    // compress a few times over, while a few hostile bytes (a cell far down
    // the sheet, a value repeated a billion times, a huge string referenced
    // everywhere, millions of empty strings) would expand a thousandfold.
    std::uint64_t minExpandedBytes = std::uint64_t(64) << 20;
    std::uint64_t expandedBytesPerPackedByte = 64;
    std::uint64_t maxExpandedBytes = std::uint64_t(2) << 30;
    IsolationLimits reader; // the child process that reads ".xls" files

    // The bytes a part of `packedBytes` packed bytes may expand to.
    std::uint64_t expansionBudget(std::uint64_t packedBytes) const
    {
        const std::uint64_t proportional =
            packedBytes > (maxExpandedBytes - minExpandedBytes) / expandedBytesPerPackedByte
                ? maxExpandedBytes
                : minExpandedBytes + packedBytes * expandedBytesPerPackedByte;
        return proportional < maxExpandedBytes ? proportional : maxExpandedBytes;
    }
};

} // namespace brevol
