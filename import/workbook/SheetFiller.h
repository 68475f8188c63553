#pragma once

#include "import/ImportProgress.h"
#include "project/Sheet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// Fills a sheet with a worksheet's cells as a reader finds them, growing it
// as needed but never past `maxCells` (rows × columns) nor past `maxBytes` of
// memory, and tells the progress how far the reader got now and then. The
// memory is reckoned before the sheet grows, at what the sheet really takes:
// about 1 KiB for each column, 6 bytes for each row of a column down to its
// last text, a short text's bytes and 16 more, twice the bytes of a long one
// (which may leave most of a block of the column's texts unused), and the
// first 64 KiB of a column's texts twice (its last block may be mostly
// unused).
class SheetFiller
{
public:
    SheetFiller(Sheet& sheet, std::uint64_t maxCells, std::uint64_t maxBytes,
                ImportProgress& progress);

    // The bytes reckoned for a column, a row of a column and a text (see
    // above).
    static constexpr std::uint64_t kColumnBytes = 1024;
    static constexpr std::uint64_t kRowBytes = 6;
    static std::uint64_t TextBytes(std::size_t length);

    // Puts a cell (row and column from 1); a blank text only reserves
    // nothing. False when the sheet would grow too large (see error()) or
    // when the user cancelled.
    bool put(std::uint64_t row, std::uint64_t column, std::string_view text);

    // How far the reader is in its input, for the progress.
    void setPosition(std::uint64_t done, std::uint64_t total);

    bool cancelled() const { return m_cancelled; }
    // The memory reckoned for what was put so far.
    std::uint64_t reckonedBytes() const { return m_bytes; }
    const std::string& error() const { return m_error; }

private:
    Sheet& m_sheet;
    std::uint64_t m_maxCells;
    std::uint64_t m_maxBytes;
    std::uint64_t m_bytes = 0;
    std::vector<std::uint32_t> m_columnRows; // each column's rows down to its last text
    std::vector<std::uint64_t> m_columnText; // the bytes of each column's texts
    ImportProgress& m_progress;
    std::uint64_t m_done = 0;
    std::uint64_t m_total = 0;
    std::uint32_t m_sinceReport = 0;
    bool m_cancelled = false;
    std::string m_error;
};

} // namespace brevol
