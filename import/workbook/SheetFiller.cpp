#include "import/workbook/SheetFiller.h"

#include <algorithm>
#include <climits>

namespace brevol {

namespace {

constexpr std::uint32_t kReportEveryCells = 64 * 1024;

} // namespace

SheetFiller::SheetFiller(Sheet& sheet, std::uint64_t maxCells, ImportProgress& progress)
    : m_sheet(sheet), m_maxCells(maxCells), m_progress(progress)
{}

void SheetFiller::setPosition(std::uint64_t done, std::uint64_t total)
{
    m_done = done;
    m_total = total;
}

bool SheetFiller::put(std::uint64_t row, std::uint64_t column, std::string_view text)
{
    if (++m_sinceReport >= kReportEveryCells) {
        m_sinceReport = 0;
        if (!m_progress.keepGoing(m_done, m_total)) {
            m_cancelled = true;
            m_error = "cancelled";
            return false;
        }
    }
    if (text.empty()) {
        return true;
    }
    const std::uint64_t rows =
        std::max<std::uint64_t>(row, static_cast<std::uint64_t>(m_sheet.rowCount()));
    const std::uint64_t columns =
        std::max<std::uint64_t>(column, static_cast<std::uint64_t>(m_sheet.columnCount()));
    if (row == 0 || column == 0 || rows > INT_MAX || columns > INT_MAX ||
        rows > m_maxCells / columns) {
        m_error = "the worksheet is too large to import";
        return false;
    }
    if (columns > static_cast<std::uint64_t>(m_sheet.columnCount())) {
        m_sheet.setColumnCount(static_cast<int>(columns));
    }
    if (rows > static_cast<std::uint64_t>(m_sheet.rowCount())) {
        m_sheet.setRowCount(static_cast<int>(rows));
    }
    m_sheet.loadCellText(static_cast<int>(row), static_cast<int>(column), text);
    return true;
}

} // namespace brevol
