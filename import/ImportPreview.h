#pragma once

#include "import/TextGrid.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brevol {

// What the preview grid of the import dialog holds: file line k in row k,
// field j in column j, and a width per column (in characters; in
// fixed-column mode width − 0.5 is the segment's width). Only the lines of
// the visible window are loaded, read from an estimated byte position, so a
// file of any size opens at once; row numbers are those of the requested
// lines (in a file whose lines differ in length the rows of a scrolled window
// show the lines near the estimated position).
class ImportPreview : public TextGrid
{
public:
    ImportPreview(std::string path, std::uint64_t lineEstimate, std::uint64_t fileLength);

    // How the lines are cut.
    struct Cut
    {
        int fileType = 0;      // 1 fixed column, 2 delimited; anything else loads nothing
        std::string delimiter; // delimited: the delimiter setting ("<tab>", ",", ...)
        bool initialDigits = false;
    };

    // FillPreview: loads lines fromLine up to, not including, toLine. Fixed
    // column: the segment widths are read from the columns (`segmentWidths`
    // gives their number and comes back with any segments that longer lines
    // add, whose columns get width 8.5). Delimited: a tokenizer error is kept
    // as error + " at " + k among faults(), and the fields before it are
    // still shown. Lines longer than kPreviewLineLimit show their start.
    void fill(std::int64_t fromLine, std::int64_t toLine, const Cut& cut,
              std::vector<int>& segmentWidths);

    // Clears rows first … last, and their faults.
    void clearRows(std::int64_t first, std::int64_t last);

    // The tokenizer's faults of the loaded lines, by line number, collected
    // rather than shown one at a time: a file of faulty lines would ask for
    // every line of the window.
    const std::map<std::int64_t, std::string>& faults() const { return m_faults; }

    int columnCount() const { return static_cast<int>(m_widths.size()); }
    // Grows with columns of width 8; never shrinks.
    void ensureColumns(int count);

    double columnWidth(int column) const; // 8 for a column the grid does not have
    void setColumnWidth(int column, double width);
    const std::vector<double>& columnWidths() const { return m_widths; }
    // SetColumnWidth: columns 1 … n get width w(j) + 0.5.
    void setColumnWidths(const std::vector<int>& widths);
    // SetDefaultColumnWidth: every column 8.
    void setDefaultColumnWidths();
    // getMaxTextColumnWidths: the length of each column's longest text, for
    // columns 1 … last column holding data.
    std::vector<int> maxTextColumnWidths() const;

    // The rows the grid offers for scrolling: 1.3 × the line estimate.
    std::int64_t rowCapacity() const { return m_rowCapacity; }

    std::int64_t lastRowWithData() const override;
    int lastColumnWithData() const override;
    std::string_view cellText(std::int64_t row, int column) const override;

private:
    std::string m_path;
    std::uint64_t m_lineEstimate;
    std::uint64_t m_fileLength;
    std::int64_t m_rowCapacity;
    std::map<std::int64_t, std::vector<std::string>> m_rows;
    std::map<std::int64_t, std::string> m_faults;
    std::vector<double> m_widths;
};

// Lines loaded into the preview at a time: the work area's height (its bottom
// coordinate) divided by the height of a preview row, rounded half to even;
// 1 when the row height is 0. Any unit serves as long as both agree.
std::int64_t PreviewRowCount(double workAreaBottom, double rowHeight);

// The rows the preview offers: round(1.3 × lineEstimate).
std::int64_t PreviewRowCapacity(std::uint64_t lineEstimate);

// What the format dialog says of the faults of the lines it shows: their
// number and the first one, or empty when there are none.
std::string PreviewFaultsNote(const std::map<std::int64_t, std::string>& faults);

} // namespace brevol
