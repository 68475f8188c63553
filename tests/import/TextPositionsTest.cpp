#include "import/TextPositions.h"

#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace brevol {
namespace {

using test::ScratchFolder;
using test::WriteBytes;

struct LineStartCase
{
    std::uint64_t n;
    std::uint64_t lineEstimate;
    std::uint64_t expected;
};

// Lines of 4 characters and CR LF: line k + 1 starts at 6k + 1.
TEST(FindLineStartTest, StepsBackToTheNearestLineStart)
{
    ScratchFolder folder;
    const std::string path = folder.file("lines.txt");
    WriteBytes(path, "aaaa\r\nbbbb\r\ncccc\r\ndddd\r\n"); // 24 bytes
    InputFile file;
    ASSERT_TRUE(file.open(path).ok);
    for (const LineStartCase& c :
         std::initializer_list<LineStartCase>{
             {0, 4, 1},   // line 0 is always the start
             {1, 4, 7},   // p = 7: just after the LF at 6
             {2, 4, 13},  // p = 13
             {1, 0, 1},   // no estimate
             {2, 5, 13},  // p = round(9.6) + 1 = 11 is the CR of a CR LF
             {1, 8, 1},   // p = 4: back to the start
             {9, 4, 25},  // beyond the end: after the last line end
             {3, 5, 13}}) // p = round(14.4) + 1 = 15: back to 13
    {
        EXPECT_EQ(FindLineStart(file, c.n, c.lineEstimate, 24), c.expected)
            << "n " << c.n << " estimate " << c.lineEstimate;
    }
}

TEST(FindLineStartTest, ALoneCrOrLfEndsALineToo)
{
    ScratchFolder folder;
    const std::string path = folder.file("mixed.txt");
    WriteBytes(path, "abc\rdef\nghi"); // 11 bytes
    InputFile file;
    ASSERT_TRUE(file.open(path).ok);
    EXPECT_EQ(FindLineStart(file, 1, 3, 11), 5u); // p = round(11/3)+1 = 5: after the CR
    EXPECT_EQ(FindLineStart(file, 2, 3, 11), 9u); // p = 8 (the LF)
}

TEST(EstimateTest, RecordLengthIsTheRoundedAverageOfTheFirstFiftyLinesPlusTwo)
{
    ScratchFolder folder;
    const std::string path = folder.file("records.txt");
    // Lengths 1 and 2 average 1.5, rounded to even 2; plus 2.
    WriteBytes(path, "a\r\nbb\r\n");
    EXPECT_EQ(EstimateRecordLength(path), 4u);
    // 2.5 rounds to 2; line ends are not counted, lone CRs end lines.
    WriteBytes(path, "aa\rbbb\r");
    EXPECT_EQ(EstimateRecordLength(path), 4u);
    WriteBytes(path, "");
    EXPECT_EQ(EstimateRecordLength(path), 2u);
    EXPECT_EQ(EstimateRecordLength(folder.file("missing.txt")), 2u);

    std::string many;
    for (int i = 0; i < 50; ++i) {
        many += "12345678\n";
    }
    many += std::string(1000, 'x') + "\n"; // line 51 is not looked at
    WriteBytes(path, many);
    EXPECT_EQ(EstimateRecordLength(path), 10u);
}

TEST(EstimateTest, LineCountIsEstimatedFromFiftyLinesOnAndCountedBelow)
{
    ScratchFolder folder;
    const std::string path = folder.file("count.txt");
    WriteBytes(path, "a\nb\nc\n");
    // round(6 / 3 + 1) = 3 < 50: counted.
    EXPECT_EQ(EstimateLineCount(path, 6, 3), 3u);
    // round(1000 / 10 + 1) = 101: estimated, the file is not read.
    EXPECT_EQ(EstimateLineCount(path, 1000, 10), 101u);
    // round(245 / 5 + 1) = round(50) = 50 exactly.
    EXPECT_EQ(EstimateLineCount(path, 245, 5), 50u);
    // 48.5 + 1 = 49.5 rounds to the even 50 (not 49 + 1 rounded).
    EXPECT_EQ(EstimateLineCount(path, 97, 2), 50u);
}

} // namespace
} // namespace brevol
