#pragma once

#include "import/ImportProgress.h"
#include "project/Sheet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brevol {

// Fills a sheet with a worksheet's cells as a reader finds them, growing it
// as needed but never past `maxCells` (rows × columns), and tells the
// progress how far the reader got now and then.
class SheetFiller
{
public:
    SheetFiller(Sheet& sheet, std::uint64_t maxCells, ImportProgress& progress);

    // Puts a cell (row and column from 1); a blank text only reserves
    // nothing. False when the sheet would grow too large (see error()) or
    // when the user cancelled.
    bool put(std::uint64_t row, std::uint64_t column, std::string_view text);

    // How far the reader is in its input, for the progress.
    void setPosition(std::uint64_t done, std::uint64_t total);

    bool cancelled() const { return m_cancelled; }
    const std::string& error() const { return m_error; }

private:
    Sheet& m_sheet;
    std::uint64_t m_maxCells;
    ImportProgress& m_progress;
    std::uint64_t m_done = 0;
    std::uint64_t m_total = 0;
    std::uint32_t m_sinceReport = 0;
    bool m_cancelled = false;
    std::string m_error;
};

} // namespace brevol
