#include "pattern/NumericField.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace pattern {
namespace {

TEST(NumericFieldTest, ReadsEveryFieldForm)
{
    struct Case
    {
        std::string field;
        double value;
    };
    const std::vector<Case> cases = {
        {"", 0.0},                  // beyond the end of a short line
        {"          ", 0.0},        // all blank
        {"12345", 0.12345},         // implied point five digits from the right
        {"     12345", 0.12345},    // right-aligned
        {"12345     ", 0.12345},    // left-aligned: trailing blanks are ignored, not zeros
        {" 1 2 3 4 5", 0.12345},    // blanks anywhere are ignored
        {"1", 0.00001},             // a single digit
        {"-12345", -0.12345},       // sign with the implied point
        {"1234567", 12.34567},      // more than five digits
        {"12345.", 12345.0},        // a written point wins
        {"-1.500", -1.5},           // taken as written
        {"+.5", 0.5},               // explicit plus, no integer digits
        {"0.1", 0.1},               // correctly rounded
        {"1.5E2", 150.0},           // E exponent
        {"1.5e-2", 0.015},          // lower case
        {"1.5D2", 150.0},           // D exponent
        {"-2.5d+01", -25.0},        // lower-case D with a signed exponent
        {"15E2", 0.015},            // implied point applies to the mantissa
        {"1.5 E 2", 150.0},         // blanks inside the exponent
        {"1E-400", 0.0},            // underflow reads as zero
        {"00000", 0.0},             // zero digits
        {"999999999.", 999999999.0} // the widest integer a field holds
    };
    for (const Case& c : cases) {
        const NumericField read = ParseNumericField(c.field);
        EXPECT_TRUE(read.Ok()) << '"' << c.field << "\": " << read.problem;
        EXPECT_EQ(read.value, c.value) << '"' << c.field << '"';
    }
    EXPECT_TRUE(std::signbit(ParseNumericField("-0.0").value));
}

TEST(NumericFieldTest, RejectsInvalidFieldsAtTheFaultyCharacter)
{
    struct Case
    {
        std::string field;
        int offset;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"   1.2x", 6, "'x' is not valid in a numeric field"},
        {"1.2.3", 3, "a second decimal point is not valid"},
        {"--1", 1, "'-' is valid only before the digits or the exponent"},
        {"1-2", 1, "'-' is valid only before the digits or the exponent"},
        {"1,5", 1, "',' is not valid in a numeric field"},
        {"\t1", 0, "a tab (columns are counted, so use blanks) is not valid in a numeric field"},
        {"1\x01", 1, "the byte 0x01 is not valid in a numeric field"},
        {"E5", 0, "the exponent 'E' follows no digits"},
        {"1.5E", 3, "the exponent has no digits"},
        {"1.5E+", 3, "the exponent has no digits"},
        {"1E5.0", 3, "'.' is not valid in an exponent"},
        {"1E5-", 3, "'-' is not valid in an exponent"},
        {"  -  ", 2, "there are no digits"},
        {".", 0, "there are no digits"},
        {"1.0E999", 6, "the number is too large"},
        {"NaN", 0, "'N' is not valid in a numeric field"},
    };
    for (const Case& c : cases) {
        const NumericField read = ParseNumericField(c.field);
        EXPECT_FALSE(read.Ok()) << '"' << c.field << '"';
        EXPECT_EQ(read.errorOffset, c.offset) << '"' << c.field << '"';
        EXPECT_EQ(read.problem, c.problem) << '"' << c.field << '"';
    }
}

} // namespace
} // namespace pattern
