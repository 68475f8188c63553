/*
 * Shows the first rows of a sheet as a TextGrid, clamping the row count to the sheet's and passing
 * blankness and text through.
 */
#include "import/SheetRowsGrid.h"

#include <algorithm>

namespace brevol {

SheetRowsGrid::SheetRowsGrid(const Sheet& sheet, int rows)
    : m_sheet(sheet), m_rows(std::min(rows, sheet.rowCount()))
{}

std::int64_t SheetRowsGrid::lastRowWithData() const
{
    // Scans upward from the last kept row, so the first non-blank cell ends the search; 0 when all
    // are blank.
    for (int r = m_rows; r >= 1; --r) {
        for (int c = 1; c <= m_sheet.columnCount(); ++c) {
            if (!m_sheet.isBlank(r, c)) {
                return r;
            }
        }
    }
    return 0;
}

int SheetRowsGrid::lastColumnWithData() const
{
    for (int c = m_sheet.columnCount(); c >= 1; --c) {
        for (int r = 1; r <= m_rows; ++r) {
            if (!m_sheet.isBlank(r, c)) {
                return c;
            }
        }
    }
    return 0;
}

std::string_view SheetRowsGrid::cellText(std::int64_t row, int column) const
{
    return row <= m_rows ? m_sheet.cellText(static_cast<int>(row), column) : std::string_view();
}

} // namespace brevol
