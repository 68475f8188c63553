#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// Fixed-column text: proposing column boundaries from where characters stand
// (autosegmentation) and cutting lines at them. Positions count from 1.

// count(i) += 1 for every position i of the line whose character is not a
// blank (a tab is not a blank); the list grows to the longest line seen.
// counts[i - 1] holds count(i). Positions beyond `limit` are not counted.
void CountNonBlankColumns(std::string_view line, std::vector<std::uint64_t>& counts,
                          std::size_t limit = static_cast<std::size_t>(-1));

// Over i = 1 … maxLen − 1: rising = positions where count(i) / max(count(i+1), 1)
// < 0.3, falling = positions where count(i+1) / max(count(i), 1) < 0.3. Ratios
// are compared exactly (3/10 is not below 0.3).
struct EdgeCounts
{
    std::size_t rising = 0;
    std::size_t falling = 0;
};
EdgeCounts EdgeOrientation(const std::vector<std::uint64_t>& counts);

// The widths that the counts suggest: cut at falling edges when rising ≥
// falling, else at rising edges (a cut after position i makes a segment of
// width i − lastCut); no cut gives one segment of width maxLen (0 when every
// line was empty); otherwise a last segment of maxLen − lastCut, or 8 when
// that is less than 9.
std::vector<int> SegmentWidthsFromCounts(const std::vector<std::uint64_t>& counts);

// Autosegmentation of a file: counts every line when lineEstimate < 100;
// otherwise three samples: the first 21 lines, 21 lines from the line start
// nearest line round(lineEstimate / 2), and every line from the line start
// nearest line lineEstimate − 20 to the end. An unreadable file counts as
// empty (one segment of width 0).
std::vector<int> AutoSegmentFixed(const std::string& path, std::uint64_t lineEstimate,
                                  std::uint64_t fileLength);

// Cuts a line into the segments' widths (fields are not trimmed; a short line
// gives short or empty fields, so there are always as many fields as
// segments). Characters beyond the last segment add segments of width 8 to
// `segmentWidths`, one per 8 characters.
void SplitFixedLine(std::string_view line, std::vector<int>& segmentWidths,
                    std::vector<std::string_view>& fields);

// The segment widths a preview's column widths stand for: round(width − 0.5)
// for columns 1 … segmentCount; a column the preview does not have counts as
// width 8, a negative result as 0.
std::vector<int> ReadSegmentWidths(const std::vector<double>& columnWidths,
                                   std::size_t segmentCount);

// The width a dragged preview column border settles at: round(width) + 0.5
// (9.5 gives 10.5, 10.5 stays 10.5), never below 0.5.
double DraggedColumnWidth(double width);

// The preview width of a segment: its width + 0.5.
double SegmentColumnWidth(int segmentWidth);

// Splits field 1 into its characters, one field each, before fields 2 … n;
// nothing happens when there is no field or field 1 has fewer than 2
// characters.
void SplitInitialDigits(std::vector<std::string_view>& fields);

} // namespace brevol
