/*
 * Tests SetIniValue, which returns the INI text with one key set, and FindIniValue, which looks a
 * key up in a section. Section and key names match regardless of case and surrounding spaces, and
 * new lines follow the text's own line ending.
 */
#include "support/IniFile.h"

#include <gtest/gtest.h>

using namespace brevol;

namespace {

TEST(SetIniValueTest, EditsOnlyTheLineConcerned)
{
    struct Case
    {
        std::string before;
        std::string section;
        std::string key;
        std::string value;
        std::string after;
    };
    // Empty text gets a new section with CRLF endings, and a missing section is appended after a
    // blank line. A new key goes at the end of its section, before any blank line. Only the first
    // duplicate section is edited, and a commented-out key does not count as a match.
    for (const Case& c : std::vector<Case>{
             {"", "S", "K", "v", "[S]\r\nK=v\r\n"},
             {"[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
             {"[S]\r\nA=1\r\n\r\n[T]\r\n", "s", "b", "2", "[S]\r\nA=1\r\nb=2\r\n\r\n[T]\r\n"},
             {"[S]\nA=1\n", "T", "B", "2", "[S]\nA=1\n\n[T]\nB=2\n"},
             {" [ S ] \n a = old \n", "S", "A", "new", " [ S ] \nA=new\n"},
             {"[S]\nA=1\n[S]\nA=2\n", "S", "A", "3", "[S]\nA=3\n[S]\nA=2\n"},
             {"[S]\n;A=1\n", "S", "A", "2", "[S]\n;A=1\nA=2\n"},
         }) {
        EXPECT_EQ(SetIniValue(c.before, c.section, c.key, c.value), c.after) << c.before;
    }
}

TEST(FindIniValueTest, MatchesNamesLooselyAndValuesByStyle)
{
    const std::string text = "K=outside\n[One]\n  Key = \"a b\"  \nEmpty=\n[Two]\nKey=two\n";
    // Profile style trims spaces and strips the double quotes, and says it did. Verbatim keeps
    // everything after '=' as written. A key above the first section is not found under any
    // section.
    const auto profile = FindIniValue(text, "ONE", "key", IniValueStyle::Profile);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->text, "a b");
    EXPECT_TRUE(profile->strippedDoubleQuotes);
    const auto verbatim = FindIniValue(text, "one", "KEY", IniValueStyle::Verbatim);
    ASSERT_TRUE(verbatim);
    EXPECT_EQ(verbatim->text, " \"a b\"  ");
    EXPECT_EQ(FindIniValue(text, "One", "Empty", IniValueStyle::Profile)->text, "");
    EXPECT_EQ(FindIniValue(text, "Two", "Key", IniValueStyle::Profile)->text, "two");
    EXPECT_FALSE(FindIniValue(text, "One", "K", IniValueStyle::Profile));
    EXPECT_FALSE(FindIniValue(text, "Three", "Key", IniValueStyle::Profile));
}

} // namespace
