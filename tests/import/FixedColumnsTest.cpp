#include "import/FixedColumns.h"

#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

using test::ScratchFolder;
using test::WriteBytes;

std::vector<std::uint64_t> Counts(const std::vector<std::string>& lines)
{
    std::vector<std::uint64_t> counts;
    for (const std::string& line : lines) {
        CountNonBlankColumns(line, counts);
    }
    return counts;
}

struct SegmentCase
{
    std::vector<std::string> lines;
    std::vector<std::uint64_t> counts;
    EdgeCounts edges;
    std::vector<int> widths;
};

TEST(AutoSegmentTest, CountsEdgesAndCutsOfTheExamples)
{
    const std::vector<SegmentCase> cases{
        // Two rising and one falling edge: cut at falling edges, after
        // position 4; the last segment (6) is widened to 8.
        {{"  12  3.5", " 123 10.25", "   7  1.0"}, {0, 1, 2, 3, 0, 1, 3, 3, 3, 1}, {2, 1}, {4, 8}},
        // Three rising and three falling edges.
        {{"abc  de  f", "a    d   fg", "ab   def g"},
         {3, 2, 1, 0, 0, 3, 2, 1, 0, 3, 1},
         {3, 3},
         {3, 5, 8}},
        // Every line empty: one segment of width 0.
        {{"", "", ""}, {}, {0, 0}, {0}},
        // A tab is not a blank.
        {{"\t\t  ab"}, {1, 1, 0, 0, 1, 1}, {2, 2}, {2, 8}},
    };
    for (const SegmentCase& c : cases) {
        const auto counts = Counts(c.lines);
        EXPECT_EQ(counts, c.counts) << c.lines.front();
        const EdgeCounts edges = EdgeOrientation(counts);
        EXPECT_EQ(edges.rising, c.edges.rising) << c.lines.front();
        EXPECT_EQ(edges.falling, c.edges.falling) << c.lines.front();
        EXPECT_EQ(SegmentWidthsFromCounts(counts), c.widths) << c.lines.front();
    }
}

TEST(AutoSegmentTest, ARatioOfExactlyThreeTenthsIsNoEdge)
{
    EXPECT_EQ(EdgeOrientation({10, 10, 3, 3}).falling, 0u);
    EXPECT_EQ(SegmentWidthsFromCounts({10, 10, 3, 3}), (std::vector<int>{4}));
    EXPECT_EQ(EdgeOrientation({10, 10, 2, 2}).falling, 1u);
}

TEST(AutoSegmentTest, LongLastSegmentsKeepTheirWidth)
{
    // Cut after 2; the rest (12 characters) is at least 9 wide and stays.
    EXPECT_EQ(SegmentWidthsFromCounts({5, 5, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}),
              (std::vector<int>{2, 12}));
}

// Large files are sampled: the first 21 lines, 21 from the middle and the
// last lines; a column that only the unsampled lines fill is not seen.
TEST(AutoSegmentTest, SamplesLargeFilesInThreePlaces)
{
    ScratchFolder folder;
    const std::string path = folder.file("large.txt");
    std::string text;
    for (int i = 1; i <= 1000; ++i) {
        const bool unsampled = i > 30 && i < 400;
        text += std::string(unsampled ? "12  34 99\n" : "12  34   \n");
    }
    WriteBytes(path, text);
    EXPECT_EQ(AutoSegmentFixed(path, 1000, text.size()), (std::vector<int>{4, 8}));
    // Counting every line (an estimate below 100) sees the third column.
    EXPECT_EQ(AutoSegmentFixed(path, 99, text.size()), (std::vector<int>{2, 4, 8}));
    EXPECT_EQ(AutoSegmentFixed(folder.file("missing.txt"), 0, 0), (std::vector<int>{0}));
}

TEST(SplitFixedLineTest, CutsAtTheWidthsAndGrowsByEightCharacterSegments)
{
    std::vector<int> widths{2, 3};
    std::vector<std::string_view> fields;
    SplitFixedLine("ab", widths, fields);
    EXPECT_EQ(fields, (std::vector<std::string_view>{"ab", ""}));
    SplitFixedLine("abcdefghijklmnopqrstu", widths, fields);
    EXPECT_EQ(fields, (std::vector<std::string_view>{"ab", "cde", "fghijklm", "nopqrstu"}));
    EXPECT_EQ(widths, (std::vector<int>{2, 3, 8, 8}));
    SplitFixedLine("", widths, fields);
    EXPECT_EQ(fields.size(), 4u);

    std::vector<int> empty{0};
    SplitFixedLine(" 1 2 3 4 5", empty, fields);
    EXPECT_EQ(fields, (std::vector<std::string_view>{"", " 1 2 3 4", " 5"}));
    EXPECT_EQ(empty, (std::vector<int>{0, 8, 8}));
}

TEST(SegmentWidthTest, DraggedBordersSettleHalfAColumnPastAWholeWidth)
{
    EXPECT_EQ(DraggedColumnWidth(9.5), 10.5);
    EXPECT_EQ(DraggedColumnWidth(10.5), 10.5);
    EXPECT_EQ(DraggedColumnWidth(10.7), 11.5);
    EXPECT_EQ(DraggedColumnWidth(0.2), 0.5);
    EXPECT_EQ(ReadSegmentWidths({10.5, 4.5, 8.5}, 3), (std::vector<int>{10, 4, 8}));
    // round(9.5 − 0.5) = 9; a column the preview lacks reads as 8.
    EXPECT_EQ(ReadSegmentWidths({9.5}, 2), (std::vector<int>{9, 8}));
    EXPECT_EQ(ReadSegmentWidths({0.5, 0.0}, 2), (std::vector<int>{0, 0}));
}

TEST(SplitInitialDigitsTest, SplitsAFirstFieldOfTwoOrMoreCharacters)
{
    std::vector<std::string_view> fields{"0110", "2.5"};
    SplitInitialDigits(fields);
    EXPECT_EQ(fields, (std::vector<std::string_view>{"0", "1", "1", "0", "2.5"}));

    fields = {"7", "2.5"};
    SplitInitialDigits(fields);
    EXPECT_EQ(fields, (std::vector<std::string_view>{"7", "2.5"}));

    fields.clear();
    SplitInitialDigits(fields);
    EXPECT_TRUE(fields.empty());
}

} // namespace
} // namespace brevol
