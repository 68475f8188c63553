/*
 * Tests the delimited-line splitter and its helpers. SplitDelimitedLine takes a delimiter spec,
 * either literal text or a tag such as <CSV>, <space> or <tab> in any letter case. It returns the
 * fields gathered and an error message that is empty on success. NextCsvField reads one field from
 * the front of a string, leaves the rest starting at the delimiter and returns an error text.
 * StripDoubleQuotes removes every double quote.
 */
#include "text/DelimitedText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using brevol::NextCsvField;
using brevol::SplitDelimitedLine;
using brevol::StripDoubleQuotes;

namespace {

// fields holds what was gathered before any error, so a failing line can still yield its leading
// fields.
struct SplitCase
{
    const char* spec;
    std::string line;
    std::vector<std::string> fields;
    std::string error;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.spec << " [" << c.line << "]";
}

const std::string kIllegalComma = "Illegal delimiter, expecting (,) but got (";
const std::string kUnterminated = "Unterminated quoted string";
const std::string kSingleQuotes = "Single quotes not allowed in unquoted string";

class SplitDelimitedLineTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitDelimitedLineTest, GivesFieldsAndError)
{
    const SplitCase& c = GetParam();
    const auto result = SplitDelimitedLine(c.spec, c.line);
    EXPECT_EQ(result.fields, c.fields);
    EXPECT_EQ(result.error, c.error);
    // count() must agree with the number of fields.
    EXPECT_EQ(result.count(), static_cast<int>(c.fields.size()));
}

// Only <CSV> treats quotes as field quoting; with <space> a quote is simply dropped, so a"b,c
// gives ab,c. In <CSV>, a doubled quote inside quotes is dropped, so "a""b",c gives ab and c.
// After a closing quote, the next character must be the delimiter, and the error quotes whatever
// came instead, such as b or a blank. A spec that matches no tag, like "<tab", is used as a
// literal delimiter.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitDelimitedLineTest,
    ::testing::Values(
        SplitCase{"<CSV>", "", {}, ""}, SplitCase{"<space>", "", {}, ""},
        SplitCase{"<tab>", "", {}, ""}, SplitCase{";", "", {}, ""},
        SplitCase{"<CSV>", "a,b,", {"a", "b", ""}, ""}, SplitCase{"<CSV>", ",a", {"", "a"}, ""},
        SplitCase{"<space>", "a  b", {"a", "", "b"}, ""},
        SplitCase{"<Tab>", "a\tb", {"a", "b"}, ""}, SplitCase{"<TAB>", "a\tb", {"a", "b"}, ""},
        SplitCase{"<csv>", "a,b", {"a", "b"}, ""},
        SplitCase{"<CSV>", "\"x,y\",z", {"x,y", "z"}, ""},
        SplitCase{"<space>", "\"x,y,z\"", {"x,y,z"}, ""},
        SplitCase{"<CSV>", "\"a\"\"b\",c", {"ab", "c"}, ""},
        SplitCase{"<CSV>", "\"abc", {}, kUnterminated}, SplitCase{"<CSV>", "\"", {}, kUnterminated},
        SplitCase{"<CSV>", "a,\"bc", {"a"}, kUnterminated},
        SplitCase{"<CSV>", "a\"b,c", {}, kSingleQuotes},
        SplitCase{"<space>", "a\"b,c", {"ab,c"}, ""},
        SplitCase{"<CSV>", "\"a\"b", {"a"}, kIllegalComma + "b)."},
        SplitCase{"<CSV>", "\"abc\"\"", {"abc"}, kIllegalComma + "\")."},
        SplitCase{"<CSV>", "\"a\" ,b", {"a"}, kIllegalComma + " )."},
        SplitCase{"<CSV>", " \"a\",b", {}, kSingleQuotes}, SplitCase{"<CSV>", "\"\"", {""}, ""},
        SplitCase{"<CSV>", "\"\",x", {"", "x"}, ""},
        SplitCase{"::", "a::b", {"a"}, "Illegal delimiter, expecting (::) but got (:)."},
        SplitCase{";", ";a;", {"", "a", ""}, ""}, SplitCase{"<space>", "\"x,y\",z", {"x,y,z"}, ""},
        SplitCase{"<SPACE>", " a ", {"", "a", ""}, ""},
        SplitCase{"<tab>", "a b\t\tc", {"a b", "", "c"}, ""},
        SplitCase{"<CSV>", "a\tb,c d", {"a\tb", "c d"}, ""},
        SplitCase{"<CSV>", "x,\"\"\"\"\"\",y", {"x", "", "y"}, ""},
        SplitCase{"<CSV>", "x,\"a\"\"", {"x", "a"}, kIllegalComma + "\")."},
        SplitCase{"<tab", "a<tab", {"a"}, "Illegal delimiter, expecting (<tab) but got (<)."}));

TEST(NextCsvFieldTest, LeavesTheRestAtTheDelimiter)
{
    std::string rest = "\"a,b\";tail";
    std::string field;
    // After a field, rest keeps the delimiter at its front. An empty field leaves rest unchanged.
    EXPECT_EQ(NextCsvField(rest, ";", field), "");
    EXPECT_EQ(field, "a,b");
    EXPECT_EQ(rest, ";tail");

    rest = "plain;tail";
    EXPECT_EQ(NextCsvField(rest, ";", field), "");
    EXPECT_EQ(field, "plain");
    EXPECT_EQ(rest, ";tail");

    rest = ";tail";
    EXPECT_EQ(NextCsvField(rest, ";", field), "");
    EXPECT_EQ(field, "");
    EXPECT_EQ(rest, ";tail");
}

TEST(NextCsvFieldTest, KeepsADoubledQuoteInsideTheField)
{
    std::string rest = "\"say \"\"hi\"\"\",x";
    std::string field;
    EXPECT_EQ(NextCsvField(rest, ",", field), "");
    // Here the doubled quote becomes one quote in the field, unlike SplitDelimitedLine, which
    // drops it.
    EXPECT_EQ(field, "say \"hi\"");
    EXPECT_EQ(rest, ",x");
}

TEST(NextCsvFieldTest, ReturnsWhatItGatheredFromAnUnterminatedField)
{
    std::string rest = "\"abc";
    std::string field;
    EXPECT_EQ(NextCsvField(rest, ",", field), "Unterminated quoted string");
    // The unterminated field loses its last character, so "abc gives ab, and a lone quote gives an
    // empty field.
    EXPECT_EQ(field, "ab");

    rest = "\"";
    EXPECT_EQ(NextCsvField(rest, ",", field), "Unterminated quoted string");
    EXPECT_EQ(field, "");
}

TEST(NextCsvFieldTest, AClosingQuoteFollowedByOneCharacterLeavesThatCharacter)
{
    std::string rest = "\"ab\"\"";
    std::string field;
    EXPECT_EQ(NextCsvField(rest, ",", field), "");
    EXPECT_EQ(field, "ab");
    // The character after the closing quote stays in rest for the caller to reject.
    EXPECT_EQ(rest, "\"");

    rest = "a\"b;c";
    // A quote inside an unquoted field gives an error and an empty field, while rest still
    // advances to the delimiter.
    EXPECT_EQ(NextCsvField(rest, ";", field), "Single quotes not allowed in unquoted string");
    EXPECT_EQ(field, "");
    EXPECT_EQ(rest, ";c");
}

TEST(StripDoubleQuotesTest, RemovesEveryQuote)
{
    EXPECT_EQ(StripDoubleQuotes("plain"), "plain");
    EXPECT_EQ(StripDoubleQuotes("\"a\"\"b\""), "ab");
    EXPECT_EQ(StripDoubleQuotes(""), "");
}

} // namespace
