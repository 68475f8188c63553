/*
 * Tests how FormatPatternOutput turns a PatternModel and its probabilities into text. Each pattern
 * gives one line: a space, the item digits, then for each profile " & " and the probability in
 * seven decimals, ending with " & " and CR LF.
 */
#include "pattern/PatternOutput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pattern {
namespace {

// Builds a one-factor model from item digits given pattern after pattern, nItem digits to a
// pattern.
PatternModel Patterns(int nItem, int nProf, const std::vector<int>& digits)
{
    PatternModel m;
    m.nItem = nItem;
    m.nFac = 1;
    m.nProf = nProf;
    // Integer division: the digits must fill whole patterns, so 9 digits with nItem 3 give 3
    // patterns, and no digits give none.
    m.nPat = static_cast<int>(digits.size()) / nItem;
    m.ipat = digits;
    return m;
}

TEST(PatternOutputTest, LinesHoldDigitsAndSevenDecimalFieldsSeparatedByAmpersands)
{
    const PatternModel m = Patterns(3, 2, {1, 0, 1, 0, 2, 0, 9, 0, 0});
    const std::vector<double> prob = {0.1234567,  0.0456789, //
                                      0.00000004, 0.99999996, 1.0, 0.123456749999};
    EXPECT_EQ(FormatPatternOutput(m, prob), " 101 &  0.1234567 &  0.0456789 & \r\n"
                                            " 020 &  0.0000000 &  1.0000000 & \r\n"
                                            " 900 &  1.0000000 &  0.1234567 & \r\n");
}

TEST(PatternOutputTest, EveryProfileStaysOnThePatternsLine)
{
    const PatternModel m = Patterns(12, 11, std::vector<int>(12, 1));
    const std::string out = FormatPatternOutput(m, std::vector<double>(11, 0.5));
    std::string expected = " 111111111111 & ";
    for (int k = 0; k < 11; ++k) {
        expected += " 0.5000000 & ";
    }
    EXPECT_EQ(out, expected + "\r\n");
}

TEST(PatternOutputTest, NoProfilesEndEachLineAfterThePattern)
{
    EXPECT_EQ(FormatPatternOutput(Patterns(2, 0, {1, 1, 0, 1}), {}), " 11 & \r\n 01 & \r\n");
    // Three profiles but no digits give zero patterns and an empty string.
    EXPECT_EQ(FormatPatternOutput(Patterns(2, 3, {}), {}), "");
}

} // namespace
} // namespace pattern
