/*
 * Checks the text helpers with small tables and single calls: trimming that strips spaces only, or
 * spaces and tabs, ASCII-only case comparison and conversion, case-blind suffix tests, and
 * replacement that moves on past each inserted text.
 */
#include "text/TextHelpers.h"

#include <gtest/gtest.h>
#include <string>

using namespace brevol;

namespace {

TEST(TextHelpers, TrimmingKeepsToItsOwnSetOfBlanks)
{
    struct Case
    {
        const char* text;
        const char* spacesTrimmed;
        const char* blanksTrimmed;
    };
    // In the third row TrimSpaces drops only the outer spaces and keeps the tabs, while TrimBlanks
    // strips the tabs as well, down to the letter. The last row shows that carriage returns and
    // line feeds count for neither function.
    const Case cases[] = {
        {"  a b  ", "a b", "a b"},
        {"\ta\t", "\ta\t", "a"},
        {" \t a \t ", "\t a \t", "a"},
        {"   ", "", ""},
        {"", "", ""},
        {"\r\na\n", "\r\na\n", "\r\na\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrimSpaces(c.text), c.spacesTrimmed);
        EXPECT_EQ(TrimBlanks(c.text), c.blanksTrimmed);
    }
}

TEST(TextHelpers, CaseRules)
{
    struct Case
    {
        std::string a;
        std::string b;
        bool equalIgnoringCase;
    };
    // Both comparison functions must give the same answer on every row. A prefix such as "ab"
    // against "abc" is unequal, and two empty texts are equal.
    const Case cases[] = {
        {"<CSV>", "<csv>", true}, {"General", "gENERAL", true},
        {"abc", "abd", false},    {"ab", "abc", false},
        {"", "", true},           {"[", "{", false}, // '[' + 32 is '{': only letters fold
        {"@", "`", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equalIgnoringCase);
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equalIgnoringCase);
    }
    EXPECT_EQ(UpperAscii("f8.2 x[z]\xE9"), "F8.2 X[Z]\xE9"); // bytes above 127 stay
    EXPECT_EQ(LowerAscii('Q'), 'q');
    EXPECT_EQ(LowerAscii('['), '[');
    EXPECT_EQ(Lower("HLV.Ini"), "hlv.ini");
    EXPECT_TRUE(EndsWithIgnoringCase("data.CSV", ".csv"));
    EXPECT_TRUE(EndsWithIgnoringCase("project.bdc", ".BDC"));
    EXPECT_FALSE(EndsWithIgnoringCase("csv", ".csv"));
    EXPECT_FALSE(EndsWithIgnoringCase("data.csvx", ".csv"));
}

TEST(TextHelpers, ReplaceTextReplacesEveryOccurrenceOnce)
{
    EXPECT_EQ(ReplaceText("a|b|c", "|", "\n"), "a\nb\nc");
    EXPECT_EQ(ReplaceText("aaa", "a", "aa"), "aaaaaa"); // never rescans the replacement
    // A last argument of 1 matches the search text without regard to case, so the upper-case
    // marker is found; with 0 only an exact match counts.
    EXPECT_EQ(ReplaceText("X<~~TAB~~>Y", "<~~tab~~>", "\t", 1), "X\tY");
    EXPECT_EQ(ReplaceText("X<~~TAB~~>Y", "<~~tab~~>", "\t", 0), "X<~~TAB~~>Y");
    // An empty search text leaves the input as it is, rather than matching between every
    // character.
    EXPECT_EQ(ReplaceText("abc", "", "z"), "abc");
    EXPECT_EQ(ReplaceText("aXbxc", "x", "-", 1), "a-b-c");
}

} // namespace
