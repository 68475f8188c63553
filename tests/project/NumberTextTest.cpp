/*
 * Checks the decimal-text helpers with a table of cases and with single values. ParseNumber and
 * IsNumber must agree on which texts are numbers. WholeNumber rounds halves to even and stays
 * inside a signed 16-bit range. ShortestDecimal prints a double with no exponent and no trailing
 * zeros.
 */
#include "project/NumberText.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(NumberText, RecognisesDecimalNumbers)
{
    struct Case
    {
        const char* text;
        bool number;
        double value;
    };
    // Spaces around a number are accepted, but a leading tab is not. "1e-400" underflows to 0 and
    // still counts as a number, while "1e999" overflows and is refused.
    const Case cases[] = {
        {"0", true, 0},      {"  12  ", true, 12}, {"-3", true, -3},        {"+4.5", true, 4.5},
        {".5", true, 0.5},   {"5.", true, 5},      {"1.5E+03", true, 1500}, {"2e-2", true, 0.02},
        {"1E5", true, 1e5},  {"1e-400", true, 0},  {"", false, 0},          {"   ", false, 0},
        {".", false, 0},     {"-", false, 0},      {"1.2.3", false, 0},     {"1e", false, 0},
        {"e5", false, 0},    {"1,5", false, 0},    {"0x10", false, 0},      {"$5", false, 0},
        {"1 000", false, 0}, {"\t1", false, 0},    {"1e999", false, 0},     {"abc", false, 0},
        {"--1", false, 0},   {"1e+", false, 0},
    };
    for (const Case& c : cases) {
        const auto value = ParseNumber(c.text);
        EXPECT_EQ(value.has_value(), c.number) << '"' << c.text << '"';
        EXPECT_EQ(IsNumber(c.text), c.number) << '"' << c.text << '"';
        // The value is compared only when both sides say "number", so a mismatch already reported
        // above never dereferences an empty optional.
        if (value && c.number) {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
}

TEST(NumberText, WholeNumbersRoundHalvesToEvenWithinSixteenBits)
{
    EXPECT_EQ(WholeNumber("2.5"), 2);
    EXPECT_EQ(WholeNumber("3.5"), 4);
    EXPECT_EQ(WholeNumber("-2.5"), -2);
    EXPECT_EQ(WholeNumber("2.51"), 3);
    EXPECT_EQ(WholeNumber(" 25 "), 25);
    EXPECT_EQ(WholeNumber("32767"), 32767);
    EXPECT_EQ(WholeNumber("-32768"), -32768);
    // 32768 is one past the largest signed 16-bit value, so it gives no value rather than wrapping
    // around.
    EXPECT_EQ(WholeNumber("32768"), std::nullopt);
    EXPECT_EQ(WholeNumber("abc"), std::nullopt);
    EXPECT_EQ(WholeNumber(""), std::nullopt);
    EXPECT_EQ(RoundHalfEven(0.5), 0.0);
    EXPECT_EQ(RoundHalfEven(1.5), 2.0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2.0);
}

TEST(NumberText, ShortestDecimalForm)
{
    EXPECT_EQ(ShortestDecimal(1.0), "1");
    EXPECT_EQ(ShortestDecimal(0.5), "0.5");
    EXPECT_EQ(ShortestDecimal(-2.25), "-2.25");
    // Negative zero is printed without its sign.
    EXPECT_EQ(ShortestDecimal(-0.0), "0");
    EXPECT_EQ(ShortestDecimal(100000.0), "100000");
    EXPECT_EQ(ShortestDecimal(1e20), "100000000000000000000");
    EXPECT_EQ(ShortestDecimal(0.1), "0.1");
    EXPECT_EQ(ShortestDecimal(*ParseNumber("1.0")), "1");
    EXPECT_EQ(ShortestDecimal(*ParseNumber("01")), "1");
    // 1.5E-7 comes out in full as 0.00000015, with no exponent.
    EXPECT_EQ(ShortestDecimal(*ParseNumber("1.5E-7")), "0.00000015");
}

} // namespace
} // namespace brevol
