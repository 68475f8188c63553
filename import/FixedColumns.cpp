/*
 * Proposes and applies column boundaries for fixed-width text. AutoSegmentFixed gathers, from
 * sampled lines of a file, a count per position of non-blank characters through
 * CountNonBlankColumns, and SegmentWidthsFromCounts turns sharp drops or rises in those counts
 * into segment widths. SplitFixedLine then cuts each line at those widths and lengthens the width
 * list when a line runs past it. ReadSegmentWidths, DraggedColumnWidth and SegmentColumnWidth
 * convert between integer segment widths and the preview's column widths, which sit half a unit
 * above them.
 */
#include "import/FixedColumns.h"

#include "import/ImportLimits.h"
#include "import/LineReader.h"
#include "import/Rounding.h"
#include "import/TextPositions.h"
#include "project/NumberText.h"

#include <algorithm>
#include <climits>

namespace brevol {

namespace {

// a / max(b, 1) < 0.3, exactly.
bool BelowEdgeRatio(std::uint64_t a, std::uint64_t b)
{
    // Comparing 10a with 3·max(b, 1) in integers needs no division: a = 2, b = 7 gives 20 < 21, an
    // edge, while a = 3, b = 10 gives 30 < 30, no edge.
    return 10 * a < 3 * std::max<std::uint64_t>(b, 1);
}

constexpr int kHeadLines = 21;
constexpr int kMiddleLines = 21;
constexpr std::uint64_t kTailLines = 20;
constexpr std::uint64_t kCountEveryLineBelow = 100;
constexpr int kGrownSegment = 8;

} // namespace

void CountNonBlankColumns(std::string_view line, std::vector<std::uint64_t>& counts,
                          std::size_t limit)
{
    const std::size_t length = std::min(line.size(), limit);
    if (counts.size() < length) {
        counts.resize(length, 0);
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (line[i] != ' ') {
            ++counts[i];
        }
    }
}

EdgeCounts EdgeOrientation(const std::vector<std::uint64_t>& counts)
{
    EdgeCounts edges;
    for (std::size_t i = 0; i + 1 < counts.size(); ++i) {
        if (BelowEdgeRatio(counts[i], counts[i + 1])) {
            ++edges.rising;
        }
        if (BelowEdgeRatio(counts[i + 1], counts[i])) {
            ++edges.falling;
        }
    }
    return edges;
}

std::vector<int> SegmentWidthsFromCounts(const std::vector<std::uint64_t>& counts)
{
    const EdgeCounts edges = EdgeOrientation(counts);
    // Whichever kind of edge is more frequent decides where cuts go; on a tie, cuts go at falling
    // edges.
    const bool cutAtFalling = edges.rising >= edges.falling;
    const auto maxLen = static_cast<int>(std::min<std::size_t>(counts.size(), INT_MAX));
    std::vector<int> widths;
    int lastCut = 0;
    for (int i = 1; i < maxLen; ++i) {
        const std::uint64_t here = counts[static_cast<std::size_t>(i - 1)];
        const std::uint64_t next = counts[static_cast<std::size_t>(i)];
        // The non-zero guard keeps a run of empty positions from being cut at every step, since 0
        // against 0 compares as 0 < 3. For example, counts {5,5,0,4,4} give one rising and one
        // falling edge, so cuts go at falling edges: one after position 2, none inside the zero.
        const bool cut = cutAtFalling ? here != 0 && BelowEdgeRatio(next, here)
                                      : next != 0 && BelowEdgeRatio(here, next);
        if (cut) {
            widths.push_back(i - lastCut);
            lastCut = i;
        }
    }
    if (widths.empty()) {
        widths.push_back(maxLen);
    } else {
        const int last = maxLen - lastCut;
        // Continuing that example: lastCut = 2 and maxLen = 5 leave a tail of 3, which is below 9
        // and becomes 8, so the widths are {2, 8}.
        widths.push_back(last < 9 ? 8 : last);
    }
    return widths;
}

std::vector<int> AutoSegmentFixed(const std::string& path, std::uint64_t lineEstimate,
                                  std::uint64_t fileLength)
{
    std::vector<std::uint64_t> counts;
    InputFile file;
    if (file.open(path).ok) {
        std::string_view line;
        // All samples add into the same counts vector, so the three parts of a file sum as if they
        // were one set of lines; each sample starts a new LineReader at its own byte offset.
        auto countLines = [&](std::uint64_t offset, std::uint64_t maxLines) {
            LineReader reader(file, offset);
            reader.setLineLimit(kPreviewLineLimit);
            for (std::uint64_t n = 0; n < maxLines && reader.next(line); ++n) {
                CountNonBlankColumns(line, counts, kPreviewLineLimit);
            }
        };
        // The largest uint64 value, so such a sample stops only when the reader reaches the end of
        // the file.
        const auto everyLine = static_cast<std::uint64_t>(-1);
        if (lineEstimate < kCountEveryLineBelow) {
            countLines(0, everyLine);
        } else {
            // lineEstimate is at least 100 on this branch, so subtracting kTailLines below cannot
            // wrap around.
            countLines(0, kHeadLines);
            const std::uint64_t middle = RoundedQuotient(lineEstimate, 2);
            countLines(FindLineStart(file, middle, lineEstimate, fileLength) - 1, kMiddleLines);
            countLines(FindLineStart(file, lineEstimate - kTailLines, lineEstimate, fileLength) - 1,
                       everyLine);
        }
    }
    return SegmentWidthsFromCounts(counts);
}

void SplitFixedLine(std::string_view line, std::vector<int>& segmentWidths,
                    std::vector<std::string_view>& fields)
{
    fields.clear();
    std::string_view rest = line;
    // A negative width takes 0 characters and gives an empty field. Each field is a view into the
    // line's storage, so it stays valid only while that storage does.
    for (const int width : segmentWidths) {
        const std::size_t take =
            std::min(rest.size(), static_cast<std::size_t>(std::max(width, 0)));
        fields.push_back(rest.substr(0, take));
        rest.remove_prefix(take);
    }
    // For example, widths {3} and a 12-character line give fields of 3, 8 and 1 characters, and
    // the widths become {3, 8, 8}.
    while (!rest.empty()) {
        segmentWidths.push_back(kGrownSegment);
        const std::size_t take = std::min<std::size_t>(rest.size(), kGrownSegment);
        fields.push_back(rest.substr(0, take));
        rest.remove_prefix(take);
    }
}

std::vector<int> ReadSegmentWidths(const std::vector<double>& columnWidths,
                                   std::size_t segmentCount)
{
    std::vector<int> widths;
    widths.reserve(segmentCount);
    for (std::size_t j = 0; j < segmentCount; ++j) {
        const double width = j < columnWidths.size() ? columnWidths[j] : SegmentColumnWidth(8);
        // Subtracting 0.5 undoes SegmentColumnWidth: 10.5 becomes 10.0, which gives 10.
        const double rounded = RoundHalfEven(width - 0.5);
        widths.push_back(rounded <= 0 ? 0 : static_cast<int>(std::min<double>(rounded, INT_MAX)));
    }
    return widths;
}

double DraggedColumnWidth(double width)
{
    // A drag to a negative width ends at 0.5, which ReadSegmentWidths reads back as a segment of
    // width 0.
    return std::max(RoundHalfEven(width), 0.0) + 0.5;
}

double SegmentColumnWidth(int segmentWidth)
{
    return segmentWidth + 0.5;
}

void SplitInitialDigits(std::vector<std::string_view>& fields)
{
    if (fields.empty() || fields.front().size() < 2) {
        return;
    }
    const std::string_view first = fields.front();
    // The copy of field 1 taken above stays valid while fields[0] is overwritten. For example,
    // {"123", "x"} becomes {"1", "2", "3", "x"}.
    fields.insert(fields.begin() + 1, first.size() - 1, std::string_view());
    for (std::size_t i = 0; i < first.size(); ++i) {
        fields[i] = first.substr(i, 1);
    }
}

} // namespace brevol
