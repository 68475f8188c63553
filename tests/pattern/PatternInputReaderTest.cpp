/*
 * Tests PatternInputReader, which reads a PATTERN.IN text stream into a PatternModel or throws
 * PatternInputError with a line, a column and a message. The sections come in order. First the
 * counts NITEM NFAC NCOV in free form, then NFAC + NCOV row lines of 10-column fields after a
 * label, continued on further lines past ten fields. Then come NPROF, NCOV profile lines, NPAT,
 * and NPAT pattern lines of one digit per item. ReadText runs the reader over a string, and Row
 * lays out fixed-column lines so values can be written as text. The parameterised suite checks
 * each error's position and exact wording.
 */
#include "pattern/PatternInputReader.h"

#include "pattern/PatternInputError.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace pattern {
namespace {

PatternModel ReadText(const std::string& text)
{
    std::istringstream in(text);
    // The name passed here starts every error message.
    return PatternInputReader(in, "PATTERN.IN").Read();
}

// A row line: the label in columns 1-10, then each text right-aligned in its
// own 10-column field.
std::string Row(const std::string& label, const std::vector<std::string>& fields)
{
    std::string line = label;
    // resize pads a short label with blanks and cuts a long one, so fields always begin at column
    // 11.
    line.resize(10, ' ');
    for (const std::string& field : fields) {
        // Left padding right-aligns each field in its 10 columns.
        line += std::string(10 - field.size(), ' ') + field;
    }
    return line + "\n";
}

TEST(PatternInputReaderTest, ReadsAllSixSections)
{
    const std::string text = "3 1 2\n" + Row("LOAD", {"1.0", "0.5", "-0.25"}) +
                             Row("CONST", {"0.1", "0.2", "0.3"}) + Row("AGE", {"1", "2", "3"}) +
                             "2\n" + Row("CONST P", {"1.0", "1.0"}) +
                             Row("AGE P", {"-1.0", "1.0"}) + "3\n101\n0 2\n9\n";
    // Three items, one factor and two covariates need three row lines and two profile lines. AGE's
    // fields have no decimal point, so 1, 2 and 3 read as 1E-5, 2E-5 and 3E-5.
    const PatternModel m = ReadText(text);
    EXPECT_EQ(m.nItem, 3);
    EXPECT_EQ(m.nFac, 1);
    EXPECT_EQ(m.nCov, 2);
    EXPECT_EQ(m.nProf, 2);
    EXPECT_EQ(m.nPat, 3);
    // Coefficients run row by row: the three loadings, then the three CONST effects, then AGE's.
    EXPECT_EQ(m.coef, (std::vector<double>{1.0, 0.5, -0.25, 0.1, 0.2, 0.3, 1E-5, 2E-5, 3E-5}));
    EXPECT_EQ(m.xval, (std::vector<double>{1.0, 1.0, -1.0, 1.0}));
    // Blank columns and missing columns read as 0; 2-9 are kept as written.
    EXPECT_EQ(m.ipat, (std::vector<int>{1, 0, 1, 0, 0, 2, 9, 0, 0}));
    // The profile lines' labels replace the coefficient rows' labels.
    EXPECT_EQ(m.labels, (std::vector<std::string>{"LOAD    ", "CONST P ", "AGE P   "}));
}

TEST(PatternInputReaderTest, CountsAreFreeFormAndEachReadStartsOnANewLine)
{
    const std::string rest = Row("F", {"1.0"}) + "0\n0\n";
    // Every header gives 1, 1, 0. Counts may be split by blanks, commas or tabs, spread over
    // several lines, carry a plus sign, end in CRLF, be followed by ignored text, or follow a
    // UTF-8 byte order mark.
    const std::vector<std::string> headers = {
        "1 1 0\n",
        "1,1,0\n",
        "  1 , 1 ,0   \n",
        "+1\t1 0\n",
        "1\n1\n0\n",
        "1,\n\n1\n   0\n",
        "1 1 0\r\n",
        "1 1 0 7 whatever follows is skipped\n",
        "\xEF\xBB\xBF"
        "1 1 0\n",
    };
    for (const std::string& header : headers) {
        const PatternModel m = ReadText(header + rest);
        EXPECT_EQ(m.nItem, 1) << header;
        EXPECT_EQ(m.nFac, 1) << header;
        EXPECT_EQ(m.nCov, 0) << header;
        EXPECT_EQ(m.coef, std::vector<double>{1.0}) << header;
    }
    // The rest of the NPROF line is skipped, so NPAT comes from the next line.
    const PatternModel m = ReadText("1 1 0\n" + Row("F", {"1.0"}) + "2 5\n1\n1\n");
    EXPECT_EQ(m.nProf, 2);
    EXPECT_EQ(m.nPat, 1);
}

TEST(PatternInputReaderTest, RowLinesIgnoreColumnsNineAndTenAndWhatFollowsTheFields)
{
    // "XXXXXXXXYY" covers columns 1-10; a value in columns 9-10 is not read.
    const std::string text = "2 1 0\nXXXXXXXX99   1.00000   2.00000   junk after the fields\n"
                             "0\n0\n";
    // The label keeps its first eight columns, and 99 in columns 9-10 is skipped, so the fields
    // start at column 11.
    EXPECT_EQ(ReadText(text).coef, (std::vector<double>{1.0, 2.0}));
    // A line that ends early reads the missing fields as 0.
    EXPECT_EQ(ReadText("3 1 0\nF            1.5\n0\n0\n").coef,
              (std::vector<double>{1.5, 0.0, 0.0}));
    // An empty row line gives zero for every item.
    EXPECT_EQ(ReadText("2 1 0\n\n0\n0\n").coef, (std::vector<double>{0.0, 0.0}));
}

TEST(PatternInputReaderTest, LongRowsContinueOnFurtherLines)
{
    std::vector<std::string> first;
    // Ten fields fill columns 11-110 of a row line, so items 11 and 12 go on a continuation line.
    for (int i = 1; i <= 10; ++i) {
        first.push_back(std::to_string(i) + ".");
    }
    // Columns 1-10 of a continuation line are ignored, whatever they hold.
    const std::string text = "12 1 1\n" + Row("LOAD", first) + Row("IGNORED!!", {"11.", "12."}) +
                             Row("CONST", first) + Row("", {"11.", "12."}) + "11\n" +
                             Row("CONST", first) + Row("", {"11."}) + "1\n111111111111\n";
    // Twelve items need a continuation line for items 11 and 12 on each row, and eleven profiles
    // need one for profile 11; the pattern line holds twelve digits.
    const PatternModel m = ReadText(text);
    ASSERT_EQ(m.coef.size(), 24u);
    for (int j = 0; j < 12; ++j) {
        // Coef(r, j) is row r, item j, so row 0 holds the loadings and row 1 the covariate's
        // effects.
        EXPECT_EQ(m.Coef(0, j), j + 1.0);
        EXPECT_EQ(m.Coef(1, j), j + 1.0);
    }
    ASSERT_EQ(m.xval.size(), 11u);
    // Xval(c, k) is covariate c in profile k.
    EXPECT_EQ(m.Xval(0, 10), 11.0);
    // The continuation label IGNORED!! does not replace LOAD.
    EXPECT_EQ(m.labels[0], "LOAD    ");
    EXPECT_EQ(m.ipat.size(), 12u);
}

TEST(PatternInputReaderTest, EmptySectionsNeedNoLines)
{
    // NCOV = 0: no profile lines, yet NPROF is read; NPAT = 0: no patterns.
    const PatternModel m = ReadText("2 1 0\n" + Row("F", {"1.", "1."}) + "3\n0\n");
    EXPECT_EQ(m.nProf, 3);
    // Without covariates no profile values are stored, whatever NPROF is.
    EXPECT_TRUE(m.xval.empty());
    EXPECT_EQ(m.nPat, 0);
    // NPROF = 0 with covariates: each profile line still carries its label.
    const PatternModel n =
        ReadText("1 1 1\n" + Row("F", {"1."}) + Row("C", {"1."}) + "0\nC\n1\n1\n");
    // The lone C line is the one profile line and has no fields, so NPAT 1 and the pattern 1
    // follow it.
    EXPECT_EQ(n.nProf, 0);
    EXPECT_EQ(n.nPat, 1);
}

TEST(PatternInputReaderTest, ThirtyItemsFitOnePatternLine)
{
    std::vector<std::string> fields(10, "0.5");
    // Thirty items take three row lines of ten fields; the pattern line's last two digits, 6 and
    // 1, are items 29 and 30.
    const std::string text = "30 1 0\n" + Row("F", fields) + Row("", fields) + Row("", fields) +
                             "1\n1\n" + "102030405060708090102030405061\n";
    const PatternModel m = ReadText(text);
    EXPECT_EQ(m.coef.size(), 30u);
    EXPECT_EQ(m.Ipat(0, 29), 1);
    EXPECT_EQ(m.Ipat(0, 28), 6);
}

// name labels the test, and text is the whole input. line and column are the 1-based position the
// error must report, and message is its full what() text.
struct ErrorCase
{
    std::string name;
    std::string text;
    int line;
    int column;
    std::string message;
};

// Failure reports and the test list show the case's name, not its bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each ErrorCase becomes its own test through INSTANTIATE_TEST_SUITE_P below.
class PatternInputErrorTest : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(PatternInputErrorTest, NamesFileLineColumnAndWhatWasExpected)
{
    const ErrorCase& c = GetParam();
    try {
        // Reaching FAIL means the input was accepted; an exception of another type fails the test
        // as uncaught.
        ReadText(c.text);
        FAIL() << "no error for " << c.name;
    } catch (const PatternInputError& e) {
        EXPECT_EQ(e.Line(), c.line);
        EXPECT_EQ(e.Column(), c.column);
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// A row line whose only value, 1.0, lies in columns 14-16, inside the first field's columns 11-20.
const std::string kRow1 = "F            1.0\n";

INSTANTIATE_TEST_SUITE_P(
    Errors, PatternInputErrorTest,
    testing::Values(
        ErrorCase{"EmptyFile", "", 1, 1,
                  "PATTERN.IN, line 1, column 1: the file ends here; expected the counts NITEM "
                  "NFAC NCOV"},
        ErrorCase{"HeaderCut", "1 1\n", 2, 1,
                  "PATTERN.IN, line 2, column 1: the file ends here; expected NCOV (the number "
                  "of covariates), a whole number"},
        ErrorCase{"LetterInCount", "1 x 0\n", 1, 3,
                  "PATTERN.IN, line 1, column 3: 'x' is not valid in a whole number; expected "
                  "NFAC (the number of latent factors), a whole number"},
        ErrorCase{"DecimalCount", "1.0 1 0\n", 1, 2,
                  "PATTERN.IN, line 1, column 2: '.' is not valid in a whole number; expected "
                  "NITEM (the number of items per pattern), a whole number"},
        ErrorCase{"SignOnly", "1 - 0\n", 1, 3,
                  "PATTERN.IN, line 1, column 3: a sign has no digits; expected NFAC (the "
                  "number of latent factors), a whole number"},
        ErrorCase{"DoubleComma", "1,,1 0\n", 1, 3,
                  "PATTERN.IN, line 1, column 3: a comma follows a comma or starts the list; "
                  "expected NFAC (the number of latent factors), a whole number"},
        ErrorCase{"LeadingComma", ",1 1 0\n", 1, 1,
                  "PATTERN.IN, line 1, column 1: a comma follows a comma or starts the list; "
                  "expected NITEM (the number of items per pattern), a whole number"},
        ErrorCase{"HugeCount", "1 1 99999999999\n", 1, 5,
                  "PATTERN.IN, line 1, column 5: NCOV is too large; expected NCOV (the number "
                  "of covariates), a whole number"},
        ErrorCase{"NoFactors", "1 0 0\n", 1, 3,
                  "PATTERN.IN, line 1, column 3: NFAC is 0; expected the number of latent "
                  "factors, from 1 to 10"},
        ErrorCase{"NegativeFactors", "1 -2 0\n", 1, 3,
                  "PATTERN.IN, line 1, column 3: NFAC is -2; expected the number of latent "
                  "factors, from 1 to 10"},
        ErrorCase{"TooManyFactors", "1 11 0\n", 1, 3,
                  "PATTERN.IN, line 1, column 3: NFAC is 11; expected the number of latent "
                  "factors, from 1 to 10"},
        ErrorCase{"NoItems", "0 1 0\n", 1, 1,
                  "PATTERN.IN, line 1, column 1: NITEM is 0; expected the number of items per "
                  "pattern, from 1 to 30"},
        ErrorCase{"TooManyItems", "31 1 0\n", 1, 1,
                  "PATTERN.IN, line 1, column 1: NITEM is 31; expected the number of items per "
                  "pattern, from 1 to 30"},
        ErrorCase{"NegativeCovariates", "1 1 -1\n", 1, 5,
                  "PATTERN.IN, line 1, column 5: NCOV is -1; expected the number of "
                  "covariates, from 0 to 100000"},
        ErrorCase{"RowMissing", "1 1 1\n" + kRow1, 3, 1,
                  "PATTERN.IN, line 3, column 1: the file ends here; expected row line 2 "
                  "of 2 (effects of covariate 1)"},
        ErrorCase{"ContinuationMissing", "11 1 0\nF\n", 3, 1,
                  "PATTERN.IN, line 3, column 1: the file ends here; expected continuation "
                  "line 2 of 2 of row line 1 of 1 (loadings on factor 1) (columns 1-10 ignored)"},
        ErrorCase{"BadField", "2 1 0\n" + Row("F", {"1.0", "1.x0"}), 2, 29,
                  "PATTERN.IN, line 2, column 29: 'x' is not valid in a numeric field "
                  "(columns 21-30); expected a number for item 2 of row line 1 of 1 (loadings on "
                  "factor 1), such as -1.25, 1.5E-2 or 125000 (no decimal point: the last five "
                  "digits are decimals)"},
        ErrorCase{
            "BadFieldOnContinuation", "11 1 0\nF\n" + Row("", {"1.."}), 3, 20,
            "PATTERN.IN, line 3, column 20: a second decimal point is not valid (columns "
            "11-20); expected a number for item 11 of row line 1 of 1 (loadings on factor 1), "
            "such as -1.25, 1.5E-2 or 125000 (no decimal point: the last five digits are "
            "decimals)"},
        ErrorCase{"ProfileCountMissing", "1 1 0\n" + kRow1, 3, 1,
                  "PATTERN.IN, line 3, column 1: the file ends here; expected the count NPROF"},
        ErrorCase{"NegativeProfiles", "1 1 0\n" + kRow1 + "-1\n", 3, 1,
                  "PATTERN.IN, line 3, column 1: NPROF is -1; expected the number of covariate "
                  "profiles, from 0 to 10000"},
        ErrorCase{"TooManyProfiles", "1 1 0\n" + kRow1 + "10001\n", 3, 1,
                  "PATTERN.IN, line 3, column 1: NPROF is 10001; expected the number of "
                  "covariate profiles, from 0 to 10000"},
        ErrorCase{"ProfileLineMissing", "1 1 1\n" + kRow1 + kRow1 + "2\n", 5, 1,
                  "PATTERN.IN, line 5, column 1: the file ends here; expected "
                  "profile line 1 of 1 (values of covariate 1)"},
        ErrorCase{"BadProfileValue", "1 1 1\n" + kRow1 + kRow1 + "2\n" + Row("C", {"1.0", "1.0E"}),
                  5, 30,
                  "PATTERN.IN, line 5, column 30: the exponent has no digits (columns 21-30); "
                  "expected a number for profile 2 of profile line 1 of 1 (values of covariate "
                  "1), such as -1.25, 1.5E-2 or 125000 (no decimal point: the last five digits "
                  "are decimals)"},
        ErrorCase{"PatternCountMissing", "1 1 0\n" + kRow1 + "1\n", 4, 1,
                  "PATTERN.IN, line 4, column 1: the file ends here; expected the count NPAT"},
        ErrorCase{"NegativePatterns", "1 1 0\n" + kRow1 + "1\n-3\n", 4, 1,
                  "PATTERN.IN, line 4, column 1: NPAT is -3; expected the number of response "
                  "patterns, 0 or more"},
        ErrorCase{"PatternMissing", "1 1 0\n" + kRow1 + "1\n2\n1\n", 6, 1,
                  "PATTERN.IN, line 6, column 1: the file ends here; expected pattern line 2, "
                  "one response digit per item"},
        ErrorCase{"BadPatternDigit", "3 1 0\nF\n1\n1\n1x1\n", 5, 2,
                  "PATTERN.IN, line 5, column 2: 'x' is not a response; expected a digit 0-9 "
                  "or a blank for item 2 of pattern line 1"},
        ErrorCase{"SignedPatternDigit", "3 1 0\nF\n1\n1\n-11\n", 5, 1,
                  "PATTERN.IN, line 5, column 1: '-' is not a response; expected a digit 0-9 "
                  "or a blank for item 1 of pattern line 1"}),
    [](const testing::TestParamInfo<ErrorCase>& param) { return param.param.name; });

} // namespace
} // namespace pattern
