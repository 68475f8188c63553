/*
 * Builds a sheet cell by cell while keeping a running estimate of the memory the cells will take,
 * and refuses any cell that would push the sheet past its cell count or byte budget. Each accepted
 * cell updates per-column bookkeeping (rows down to the last text, total text bytes) that later
 * cells are priced against. Every call to put counts toward the next progress report, so the user
 * can cancel even a run of empty cells.
 */
#include "import/workbook/SheetFiller.h"

#include <algorithm>
#include <climits>

namespace brevol {

namespace {

constexpr std::uint32_t kReportEveryCells = 64 * 1024;

// Texts up to this length fill the column's blocks of texts nearly whole.
constexpr std::size_t kShortText = 256;
// A block of a column's texts.
constexpr std::uint64_t kTextBlock = 64 * 1024;

} // namespace

std::uint64_t SheetFiller::TextBytes(std::size_t length)
{
    // Short texts cost their length plus 16, long ones twice their length plus 64: a 10-byte text
    // counts 26 bytes, a 300-byte text 664.
    return length <= kShortText ? length + 16 : 2 * std::uint64_t(length) + 64;
}

SheetFiller::SheetFiller(Sheet& sheet, std::uint64_t maxCells, std::uint64_t maxBytes,
                         ImportProgress& progress)
    : m_sheet(sheet), m_maxCells(maxCells), m_maxBytes(maxBytes), m_progress(progress)
{}

void SheetFiller::setPosition(std::uint64_t done, std::uint64_t total)
{
    m_done = done;
    m_total = total;
}

bool SheetFiller::put(std::uint64_t row, std::uint64_t column, std::string_view text)
{
    // Empty cells count here too, so progress and cancellation still happen when a worksheet is
    // mostly blanks.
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
    // Comparing rows with maxCells / columns avoids computing rows × columns, which could
    // overflow. The column == 0 test runs first, so the division never divides by zero. With
    // maxCells 1,000,000 and 1,000 columns, up to 1,000 rows pass.
    if (row == 0 || column == 0 || rows > INT_MAX || columns > INT_MAX ||
        rows > m_maxCells / columns) {
        m_error = "the worksheet is too large to import";
        return false;
    }
    // Both counts are below 2^31 here, so none of the sums can overflow.
    std::uint64_t bytes = m_bytes + TextBytes(text.size());
    if (columns > m_columnRows.size()) {
        bytes += (columns - m_columnRows.size()) * kColumnBytes;
    }
    const std::uint64_t stored = column <= m_columnRows.size() ? m_columnRows[column - 1] : 0;
    // A column is charged for every row from its deepest text so far down to this one: if its
    // deepest text is at row 10, a text at row 15 adds 5 × 6 = 30 bytes.
    if (row > stored) {
        bytes += (row - stored) * kRowBytes;
    }
    const std::uint64_t textBefore = column <= m_columnText.size() ? m_columnText[column - 1] : 0;
    const std::uint64_t textAfter = textBefore + text.size();
    // Counts only the part of the column's texts that falls within its first 64 KiB: 60,000 bytes
    // before plus a 10,000-byte text adds 65,536 − 60,000 = 5,536 bytes.
    bytes += std::min(textAfter, kTextBlock) - std::min(textBefore, kTextBlock);
    if (bytes > m_maxBytes) {
        m_error = "the worksheet is too large to import";
        return false;
    }
    // The bookkeeping changes only after the budget check passes, so a refused cell leaves both
    // the estimate and the sheet untouched.
    m_bytes = bytes;
    if (columns > m_columnRows.size()) {
        m_columnRows.resize(static_cast<std::size_t>(columns), 0);
        m_columnText.resize(static_cast<std::size_t>(columns), 0);
    }
    m_columnText[column - 1] = textAfter;
    if (row > stored) {
        // The row is at most INT_MAX here, so it fits in 32 bits.
        m_columnRows[column - 1] = static_cast<std::uint32_t>(row);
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
