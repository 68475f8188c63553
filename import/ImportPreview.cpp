/*
 * Keeps the preview as sparse maps keyed by file line number, one of cut fields and one of
 * tokenizer faults, beside column widths that only grow. fill seeks to an estimated start, cuts
 * each line as the Cut says and writes its fields over the row of that number; clearRows drops a
 * range. The TextGrid queries read only loaded rows, and the free functions size the window and
 * its scroll range.
 */
#include "import/ImportPreview.h"

#include "import/FixedColumns.h"
#include "import/ImportLimits.h"
#include "import/ImportState.h"
#include "import/LineReader.h"
#include "import/Rounding.h"
#include "import/TextPositions.h"
#include "project/NumberText.h"
#include "text/DelimitedFields.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace brevol {

namespace {

constexpr double kDefaultWidth = 8.0;

} // namespace

ImportPreview::ImportPreview(std::string path, std::uint64_t lineEstimate, std::uint64_t fileLength)
    : m_path(std::move(path)), m_lineEstimate(lineEstimate), m_fileLength(fileLength),
      m_rowCapacity(PreviewRowCapacity(lineEstimate))
{}

void ImportPreview::fill(std::int64_t fromLine, std::int64_t toLine, const Cut& cut,
                         std::vector<int>& segmentWidths)
{
    // An empty or reversed range, a first line before 1 or another file type loads nothing; so
    // does a file that cannot be opened, without a message.
    if (fromLine < 1 || toLine <= fromLine ||
        (cut.fileType != kFileTypeFixed && cut.fileType != kFileTypeDelimited)) {
        return;
    }
    InputFile file;
    if (!file.open(m_path).ok) {
        return;
    }
    const std::uint64_t start =
        FindLineStart(file, static_cast<std::uint64_t>(fromLine - 1), m_lineEstimate, m_fileLength);
    LineReader reader(file, start - 1);
    reader.setLineLimit(kPreviewLineLimit);
    const Delimiter delimiter = ResolveDelimiter(cut.delimiter);
    DelimitedFields splitter;
    std::vector<std::string_view> fields;
    std::string_view line;
    // Stops at toLine or when the file has no more lines; k is the file line number the fields are
    // stored under.
    for (std::int64_t k = fromLine; k < toLine && reader.next(line); ++k) {
        if (cut.fileType == kFileTypeFixed) {
            // The widths are read back from the columns for each line, so the column widths govern
            // the cut; segments the split adds beyond the old count get columns of their own.
            const std::size_t segments = segmentWidths.size();
            segmentWidths = ReadSegmentWidths(m_widths, segments);
            SplitFixedLine(line, segmentWidths, fields);
            for (std::size_t j = segments; j < segmentWidths.size(); ++j) {
                ensureColumns(static_cast<int>(j + 1));
                setColumnWidth(static_cast<int>(j + 1), SegmentColumnWidth(segmentWidths[j]));
            }
        } else {
            const std::string& error = splitter.split(delimiter, line);
            fields.assign(splitter.fields().begin(), splitter.fields().end());
            if (cut.initialDigits) {
                SplitInitialDigits(fields);
            }
            // A fault is erased when its line loads again without one, so a reloaded window keeps
            // no stale faults.
            if (!TrimSpaces(error).empty()) {
                m_faults[k] = error + " at " + std::to_string(k);
            } else {
                m_faults.erase(k);
            }
        }
        // A line with no fields stores nothing and leaves any row already held under k as it was.
        if (fields.empty()) {
            continue;
        }
        const int count = static_cast<int>(std::min<std::size_t>(fields.size(), INT_MAX));
        ensureColumns(count);
        std::vector<std::string>& row = m_rows[k];
        if (row.size() < fields.size()) {
            row.resize(fields.size());
        }
        for (std::size_t j = 0; j < fields.size(); ++j) {
            row[j].assign(fields[j]);
        }
    }
}

void ImportPreview::clearRows(std::int64_t first, std::int64_t last)
{
    if (last < first) {
        return;
    }
    // Both ends are inclusive: lower_bound and upper_bound bracket every key from first to last.
    m_rows.erase(m_rows.lower_bound(first), m_rows.upper_bound(last));
    m_faults.erase(m_faults.lower_bound(first), m_faults.upper_bound(last));
}

void ImportPreview::ensureColumns(int count)
{
    if (count > columnCount()) {
        m_widths.resize(static_cast<std::size_t>(count), kDefaultWidth);
    }
}

double ImportPreview::columnWidth(int column) const
{
    return column >= 1 && column <= columnCount() ? m_widths[static_cast<std::size_t>(column - 1)]
                                                  : kDefaultWidth;
}

void ImportPreview::setColumnWidth(int column, double width)
{
    if (column < 1) {
        return;
    }
    ensureColumns(column);
    m_widths[static_cast<std::size_t>(column - 1)] = width;
}

void ImportPreview::setColumnWidths(const std::vector<int>& widths)
{
    for (std::size_t j = 0; j < widths.size(); ++j) {
        setColumnWidth(static_cast<int>(j + 1), SegmentColumnWidth(widths[j]));
    }
}

void ImportPreview::setDefaultColumnWidths()
{
    std::fill(m_widths.begin(), m_widths.end(), kDefaultWidth);
}

std::vector<int> ImportPreview::maxTextColumnWidths() const
{
    // Lengths are in bytes: rows {"ab", "c"} and {"xyz"} give {3, 1}.
    std::vector<int> widths(static_cast<std::size_t>(lastColumnWithData()), 0);
    for (const auto& [row, cells] : m_rows) {
        for (std::size_t j = 0; j < cells.size() && j < widths.size(); ++j) {
            widths[j] = std::max(widths[j],
                                 static_cast<int>(std::min<std::size_t>(cells[j].size(), INT_MAX)));
        }
    }
    return widths;
}

std::int64_t ImportPreview::lastRowWithData() const
{
    // Walks from the highest loaded line down; a row of only empty cells does not count, and 0
    // means no row has text.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        if (std::any_of(it->second.begin(), it->second.end(),
                        [](const std::string& cell) { return !cell.empty(); })) {
            return it->first;
        }
    }
    return 0;
}

int ImportPreview::lastColumnWithData() const
{
    std::size_t last = 0;
    for (const auto& [row, cells] : m_rows) {
        // Each row is scanned from its end only down to the last column already found, which it
        // cannot lower: rows {"a", "", ""} then {"", "b"} give 1, then 2.
        for (std::size_t j = cells.size(); j > last; --j) {
            if (!cells[j - 1].empty()) {
                last = j;
                break;
            }
        }
    }
    return static_cast<int>(std::min<std::size_t>(last, INT_MAX));
}

std::string_view ImportPreview::cellText(std::int64_t row, int column) const
{
    const auto it = m_rows.find(row);
    if (it == m_rows.end() || column < 1 || static_cast<std::size_t>(column) > it->second.size()) {
        return {};
    }
    // The view lasts until that row is filled again or cleared.
    return it->second[static_cast<std::size_t>(column - 1)];
}

std::int64_t PreviewRowCount(double workAreaBottom, double rowHeight)
{
    if (rowHeight == 0) {
        return 1;
    }
    // A bottom of 610 with rows of 20 gives 30.5, rounded to 30; 630 / 20 = 31.5 rounds to 32.
    return static_cast<std::int64_t>(RoundHalfEven(workAreaBottom / rowHeight));
}

std::int64_t PreviewRowCapacity(std::uint64_t lineEstimate)
{
    // 1000 estimated lines give 1300 rows; a result beyond INT64_MAX is clamped.
    const std::uint64_t capacity = RoundedProductQuotient(lineEstimate, 13, 10);
    return static_cast<std::int64_t>(std::min<std::uint64_t>(capacity, INT64_MAX));
}

std::string PreviewFaultsNote(const std::map<std::int64_t, std::string>& faults)
{
    if (faults.empty()) {
        return {};
    }
    const std::string count = faults.size() == 1
                                  ? std::string("1 line shown has a fault")
                                  : std::to_string(faults.size()) + " lines shown have faults";
    // The map is ordered by line number, so the first fault is that of the lowest loaded line,
    // e.g. "1 line shown has a fault; the first: " then its text ending " at 12".
    return count + "; the first: " + faults.begin()->second;
}

} // namespace brevol
