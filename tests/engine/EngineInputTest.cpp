/*
 * Tests the reading of the engine's input text. ReadEngineInput parses the title, the parameter
 * line, the names, the format line, the row count and the fixed-column data rows, using
 * ParseFormatLine for the format line and ReadField for each field. Most files are built from
 * ValidLines joined by Join. Each fault case replaces one line or cuts the file short, then
 * expects failure, a one-sentence message naming the file, the line and often the columns, and no
 * rows kept.
 */
#include "engine/EngineInput.h"

#include "common/FileBytes.h"
#include "engine/ColumnFormat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using brevol::test::CrLf;

// The folder of the fixture files, a macro the build defines.
const std::string kData = ENGINE_TEST_DATA;

// The file the workbench writes for a saved project (its own fixture).
TEST(EngineInputTest, ReadsTheWorkbenchFile)
{
    // The fixture is read whole as bytes; the name passed beside it is the one messages quote.
    const EngineInputResult read =
        ReadEngineInput(brevol::test::ReadBytes(kData + "/study.brv"), "study.brv");
    ASSERT_TRUE(read.ok) << read.message;
    const EngineInput& in = read.input;
    EXPECT_EQ(in.title, "Survey 2");
    EXPECT_EQ(in.factors, 2);
    EXPECT_EQ(in.items, 3);
    EXPECT_EQ(in.covariates, 3);
    EXPECT_EQ(in.newtonCycles, 25);
    EXPECT_EQ(in.weightKind, 1);
    EXPECT_EQ(in.itemLabels, (std::vector<std::string>{"Q1", "Q2", "Q3"}));
    EXPECT_EQ(in.factorNames, (std::vector<std::string>{"General", "Speed"}));
    EXPECT_EQ(in.covariateLabels, (std::vector<std::string>{"Age", "Inc", "Sex"}));
    // Seven columns: three items, three covariates and, since the weight kind is 1, one weight
    // column.
    EXPECT_EQ(in.formats, (std::vector<ColumnFormat>{{'I', 1, 0},
                                                     {'I', 1, 0},
                                                     {'I', 1, 0},
                                                     {'F', 5, 1},
                                                     {'F', 4, 2},
                                                     {'F', 4, 2},
                                                     {'F', 6, 4}}));
    EXPECT_EQ(in.responses, (std::vector<std::uint8_t>{1, 0, 9, 0, 1, 1, 9, 9, 0}));
    EXPECT_EQ(in.covariateValues,
              (std::vector<double>{34.5, 1.5, 0.5, 7.0, 0.13, 1.0, -12.5, 0.0, 0.0}));
    // The reader keeps a row of weight 0; dropping it is left to PrepareData.
    EXPECT_EQ(in.weights, (std::vector<double>{0.25, 1.0, 0.0}));
}

TEST(EngineInputTest, ReadsLineFeedEndsAndFillsBlankNames)
{
    // Factors 2, items 3, one covariate, Newton cycles 0 and weight kind 0, so the format line has
    // no weight column. Names lie in fixed-width fields, so A and C fill the first and third and
    // the blank second one gets its default name, as does every blank factor and covariate name.
    const EngineInputResult read = ReadEngineInput("T\n2 3 10 1 1 2 5 0 0 0.0 T 0\n"
                                                   "A                 C\n"
                                                   "\n"
                                                   "(3I1,F4.1)\n"
                                                   "1\n"
                                                   "101 1.0\n"
                                                   "\n",
                                                   "t.brv");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.input.itemLabels, (std::vector<std::string>{"A", "Item 2", "C"}));
    EXPECT_EQ(read.input.factorNames, (std::vector<std::string>{"Factor 1", "Factor 2"}));
    EXPECT_EQ(read.input.covariateLabels, (std::vector<std::string>{"Cov 1"}));
    EXPECT_EQ(read.input.newtonCycles, 0);
    EXPECT_EQ(read.input.covariateValues, (std::vector<double>{1.0}));
    // The empty line after the one data row is not taken for a second row.
    EXPECT_EQ(read.input.Rows(), 1);
}

TEST(ColumnFormatTest, FormatLines)
{
    struct Case
    {
        const char* line;
        std::vector<ColumnFormat> columns; // empty: invalid
    };
    // Repeat counts expand into one column each, codes may be lower case and spaces may stand
    // around entries. Every other line here is refused: a missing parenthesis, an unknown code, F
    // without decimals, a zero width or count, more decimals than width, text after the closing
    // parenthesis, an empty entry, too wide a field and too many columns.
    const Case cases[] = {
        {"(3I1,F5.1,2F4.2,F6.4)",
         {{'I', 1, 0},
          {'I', 1, 0},
          {'I', 1, 0},
          {'F', 5, 1},
          {'F', 4, 2},
          {'F', 4, 2},
          {'F', 6, 4}}},
        {"( 2i1 , f8.3 )", {{'I', 1, 0}, {'I', 1, 0}, {'F', 8, 3}}},
        {"(F5.0)", {{'F', 5, 0}}},
        {"3I1", {}},
        {"(3I1", {}},
        {"(3X1)", {}},
        {"(F5)", {}},
        {"(I0)", {}},
        {"(0I1)", {}},
        {"(F3.4)", {}},
        {"(I1) x", {}},
        {"(I1,,I1)", {}},
        {"(I41)", {}},
        {"(200000I1)", {}},
    };
    for (const Case& c : cases) {
        const FormatLineResult result = ParseFormatLine(c.line);
        // A refusal gives no columns and a message; a success gives no message.
        EXPECT_EQ(result.ok, !c.columns.empty()) << c.line;
        EXPECT_EQ(result.columns, c.columns) << c.line;
        EXPECT_EQ(result.message.empty(), result.ok) << c.line;
    }
}

TEST(ColumnFormatTest, Fields)
{
    struct Case
    {
        const char* field;
        ColumnFormat format;
        double value;
        const char* problem; // empty when the field reads
    };
    const ColumnFormat i1{'I', 1, 0};
    const ColumnFormat i3{'I', 3, 0};
    const ColumnFormat f52{'F', 5, 2};
    // An F field without a point takes the decimals of its format, so 150 in F5.2 is 1.50; a
    // written point wins over them, and E or D, in either case, marks an exponent. Each problem is
    // a phrase without a subject, which the file reader completes with the item or covariate and
    // its columns.
    const Case cases[] = {
        {"1", i1, 1.0, ""},
        {" 9", i3, 9.0, ""},
        {"-12", i3, -12.0, ""},
        {"  150", f52, 1.5, ""}, // implied decimals
        {" 1.50", f52, 1.5, ""},
        {"-12.5", {'F', 5, 1}, -12.5, ""},
        {"1.5E2", f52, 150.0, ""},
        {"15d-1", {'F', 5, 0}, 1.5, ""},
        {"+.5", f52, 0.5, ""},
        {"1e-999", {'F', 6, 1}, 0.0, ""}, // underflow reads as 0
        {"   ", i3, 0.0, "is blank"},
        {"1 2", i3, 0.0, "is not a whole number"},
        {"1.", i3, 0.0, "is not a whole number"},
        {"abc", f52, 0.0, "is not a number"},
        {"1.2.3", f52, 0.0, "is not a number"},
        {"+", f52, 0.0, "is not a number"},
        {"1E", f52, 0.0, "is not a number"},
        {"1e999", {'F', 5, 1}, 0.0, "is too large"},
    };
    for (const Case& c : cases) {
        const FieldValue read = ReadField(c.field, c.format);
        EXPECT_EQ(read.ok, std::string(c.problem).empty()) << c.field;
        EXPECT_EQ(read.problem, c.problem) << c.field;
        if (read.ok) {
            EXPECT_DOUBLE_EQ(read.value, c.value) << c.field;
        }
    }
}

// A small valid file; each case below breaks one thing.
std::vector<std::string> ValidLines()
{
    // Parameters: 1 factor, 2 items, 1 covariate, 25 Newton cycles, weight kind 1. The format puts
    // Q1 and Q2 in columns 1 and 2, Const in 3-5 and the weight in 6-11, 11 columns in all; the
    // last row has Q1 missing (9).
    return {"Test",
            "1 2 10 1 1 2 5 25 0 0.0 T 1",
            "Q1       Q2       ",
            "F1       Const    ",
            "(2I1,F3.1,F6.4)",
            "3         ",
            "101.00.2500",
            "011.00.5000",
            "911.00.2500"};
}

// CR LF after every line, as the workbench writes its files.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

TEST(EngineInputTest, TheValidFileReads)
{
    const EngineInputResult read = ReadEngineInput(Join(ValidLines()), "t.brv");
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(read.input.responses, (std::vector<std::uint8_t>{1, 0, 0, 1, 9, 1}));
    EXPECT_EQ(read.input.weights, (std::vector<double>{0.25, 0.5, 0.25}));
}

TEST(EngineInputTest, EveryFaultIsNamedInOneSentence)
{
    struct Case
    {
        std::size_t line; // 0-based line to replace; npos: cut the file after `cut` lines
        std::string text;
        std::string message;
        std::size_t cut = std::string::npos;
    };
    const std::size_t cut = std::string::npos;
    const Case cases[] = {
        {cut, "", "t.brv is empty.", 0},
        {cut, "", "t.brv ends at line 1, before the parameter line (line 2).", 1},
        {1, "1 2 10 1 1 2 5 25 0 0.0 T",
         "Line 2 of t.brv should be the parameter line of 12 fields (factors, items, 10, "
         "covariates, 1 2 5, Newton cycles, 0 0.0 T, weight kind), but has 11."},
        {1, "6 2 10 1 1 2 5 25 0 0.0 T 1",
         "Line 2 of t.brv gives 6 as the number of factors; it must lie between 0 and 5."},
        {1, "0 1 10 1 1 2 5 25 0 0.0 T 1",
         "Line 2 of t.brv gives 1 response item; at least 2 are needed."},
        {1, "2 2 10 1 1 2 5 25 0 0.0 T 1",
         "Line 2 of t.brv asks for 2 factors with 2 response items; at most 1 factor can be "
         "fitted."},
        {1, "1 2 10 1 1 2 5 abc 0 0.0 T 1",
         "Line 2 of t.brv should give the number of Newton cycles as field 8 of the parameter "
         "line, but holds \"abc\"."},
        {1, "1 2 10 1 1 2 5 25 0 0.0 T 3",
         "Line 2 of t.brv gives 3 as the weight kind; it must lie between 0 and 2."},
        {1, "1 2 10 0 1 2 5 25 0 0.0 T 1",
         "Line 5 of t.brv describes 4 columns, but line 2 calls for 3 (2 items, 0 covariates, "
         "1 weight column)."},
        {1, "1 2 10 9 1 2 5 25 0 0.0 T 1",
         "Line 5 of t.brv should hold factor names and covariate labels, but holds the format "
         "line; the counts on line 2 do not match the names."},
        {4, "(2I1,F3.1,F6.4",
         "Line 5 of t.brv is not a valid format line: the format line \"(2I1,F3.1,F6.4\" ends "
         "before its closing \")\"."},
        {5, "three", "Line 6 of t.brv should hold the number of data rows, but holds \"three\"."},
        {5, "4", "Line 6 of t.brv says 4 data rows follow, but the file holds 3."},
        {5, "2", "Line 6 of t.brv says 2 data rows follow, but the file holds 3."},
        {7, "0x1.00.5000",
         "Line 8 of t.brv (data row 2): the value of item Q2 (columns 2-2, \"x\") is not a "
         "whole number."},
        {7, "0 1.00.5000",
         "Line 8 of t.brv (data row 2): the value of item Q2 (columns 2-2, \" \") is blank."},
        {7, "021.00.5000",
         "Line 8 of t.brv (data row 2): the response of item Q2 (columns 2-2, \"2\") is not 0, "
         "1 or 9 (missing)."},
        {7, "01abc0.5000",
         "Line 8 of t.brv (data row 2): the value of covariate Const (columns 3-5, \"abc\") is "
         "not a number."},
        {7, "011.0-0.500",
         "Line 8 of t.brv (data row 2): the sampling weight (columns 6-11, \"-0.500\") is "
         "negative."},
        {7, "011.0",
         "Line 8 of t.brv (data row 2) ends before the value of the sampling weight (columns "
         "6-11)."},
        // The last value cut short: "0.2" of "0.2500" would otherwise read as 0.2.
        {8, "911.00.2",
         "Line 9 of t.brv (data row 3) ends at column 8, inside the value of the sampling "
         "weight (columns 6-11); the format line calls for 11 columns."},
        {7, "011.00.5000 x",
         "Line 8 of t.brv (data row 2) has characters after column 11, where the format line "
         "ends."},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid file, so exactly one thing is broken.
        std::vector<std::string> lines = ValidLines();
        // A cut keeps only the first `cut` lines, so 0 gives an empty text and 1 the title alone.
        if (c.line == cut) {
            lines.resize(c.cut);
        } else {
            lines[c.line] = c.text;
        }
        const EngineInputResult read = ReadEngineInput(Join(lines), "t.brv");
        EXPECT_FALSE(read.ok) << c.message;
        EXPECT_EQ(read.message, c.message);
        // A failed read keeps none of the rows it had read.
        EXPECT_EQ(read.input.Rows(), 0);
    }
}

} // namespace
} // namespace engine
