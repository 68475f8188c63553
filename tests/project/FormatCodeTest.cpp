/*
 * Tests the format-code helpers with tables of cases. ParseFormatCode splits a code into kind,
 * width and decimals, and FormatPatterns derives the pictures and field width. FormatValue lays a
 * value out in that width, ExceedsWidth checks the result against it, and DecimalPlaces counts
 * digits after the point.
 */
#include "project/FormatCode.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(FormatCode, ParsesKindWidthAndDecimals)
{
    struct Case
    {
        const char* code;
        char kind;
        int width;
        int decimals;
        bool wellFormed;
    };
    const Case cases[] = {
        {"I3", 'I', 3, 0, true},     {"i3", 'I', 3, 0, true},   {"F8.3", 'F', 8, 3, true},
        {"f5.2", 'F', 5, 2, true},   {"F8", 'F', 8, 0, true},   {" A12 ", 'A', 12, 0, true},
        {"F8.2.1", 'F', 8, 2, true}, {"F", 'F', 0, 0, false},   {"F8.", 'F', 8, 0, false},
        {"Fx.2", 'F', 0, 2, false},  {"I-3", 'I', 0, 0, false}, {"I99999", 'I', 0, 0, false},
        {"I2.5", 'I', 2, 0, true},   {"X5", 'X', 0, 0, false},  {"", '\0', 0, 0, false},
    };
    for (const Case& c : cases) {
        const ParsedFormatCode parsed = ParseFormatCode(c.code);
        EXPECT_EQ(parsed.kind, c.kind) << c.code;
        EXPECT_EQ(parsed.width, c.width) << c.code;
        EXPECT_EQ(parsed.decimals, c.decimals) << c.code;
        EXPECT_EQ(parsed.wellFormed, c.wellFormed) << c.code;
    }
}

TEST(FormatCode, DerivesPictures)
{
    struct Case
    {
        const char* code;
        const char* numeric;
        const char* field;
        int width;
    };
    // An F field is at least two wider than its decimals: F3.2 needs 0.00, four places, and F1.3
    // needs five. A codes have no numeric picture, and unknown or empty codes give nothing.
    const Case cases[] = {
        {"I3", "##0", "@@@", 3},
        {"I1", "0", "@", 1},
        {"F8.3", "###0.000", "@@@@@@@@", 8},
        {"F3.2", "0.00", "@@@@", 4},
        {"F5", "####0", "@@@@@", 5},
        {"F5.0", "####0", "@@@@@", 5},
        {"F1.3", "0.000", "@@@@@", 5},
        {"A4", "", "@@@@", 4},
        {"Q4", "", "", 0},
        {"", "", "", 0},
    };
    for (const Case& c : cases) {
        const ValuePatterns patterns = FormatPatterns(c.code);
        EXPECT_EQ(patterns.numericPicture, c.numeric) << c.code;
        EXPECT_EQ(patterns.fieldPicture, c.field) << c.code;
        EXPECT_EQ(patterns.width, c.width) << c.code;
    }
}

TEST(FormatCode, FormatsValues)
{
    struct Case
    {
        const char* value;
        const char* code;
        const char* formatted;
    };
    // Values are right-aligned to the width but not cut, rounded half away from zero, and a zero
    // result has no minus sign. Text that is not a number is aligned as it is, a code of unknown
    // kind leaves the value as given, and an empty value becomes spaces.
    const Case cases[] = {
        {"1.5", "F3.2", "1.50"},
        {"123", "I2", "123"},
        {"0", "I3", "  0"},
        {"xy", "A4", "  xy"},
        {"abcdef", "A4", "abcdef"},
        {"123.456", "F4.2", "123.46"},
        {"-12.5", "F5.2", "-12.50"},
        {"0.5", "F3.2", "0.50"},
        {"1", "I1", "1"},
        {"2.5", "I1", "3"},
        {"-2.5", "I2", "-3"},
        {"2.675", "F5.2", " 2.68"},
        {"9.995", "F5.2", "10.00"},
        {"-0.001", "F5.2", " 0.00"},
        {"1.5E+03", "F8.1", "  1500.0"},
        {"  7 ", "I3", "  7"},
        {"abc", "F6.2", "   abc"},
        {"12345678", "F4.1", "12345678.0"},
        {".5", "f4.1", " 0.5"},
        {"1", "X3", "1"},
        {"", "I2", "  "},
        {"007", "I4", "   7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatValue(c.value, c.code), c.formatted) << c.value << " " << c.code;
    }
}

TEST(FormatCode, WidthTest)
{
    // A value wider than its field, such as 123 in I2, exceeds the width; 1.50 in F3.2 fits
    // because that field is four wide.
    EXPECT_TRUE(ExceedsWidth(FormatValue("123", "I2"), FormatPatterns("I2").width));
    EXPECT_TRUE(ExceedsWidth(FormatValue("123.456", "F4.2"), FormatPatterns("F4.2").width));
    EXPECT_FALSE(ExceedsWidth(FormatValue("1.5", "F3.2"), FormatPatterns("F3.2").width));
    EXPECT_TRUE(ExceedsWidth(FormatValue("abcdef", "A4"), 4));
    EXPECT_FALSE(ExceedsWidth("", 0));
}

TEST(FormatCode, CountsDecimalPlaces)
{
    // Only digits after the point in the mantissa count: the exponent of 1.5E+03 and the spaces
    // around 3.125 do not, and a trailing point gives 0.
    EXPECT_EQ(DecimalPlaces("12.50"), 2);
    EXPECT_EQ(DecimalPlaces("1.5E+03"), 1);
    EXPECT_EQ(DecimalPlaces("7"), 0);
    EXPECT_EQ(DecimalPlaces("abc"), 0);
    EXPECT_EQ(DecimalPlaces(" 3.125 "), 3);
    EXPECT_EQ(DecimalPlaces("5."), 0);
    EXPECT_EQ(DecimalPlaces("-.25e-1"), 2);
}

} // namespace
} // namespace brevol
