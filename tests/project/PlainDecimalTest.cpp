/*
 * Compares PlainDecimal, a reader for plain signed decimals of at most fifteen digits, against the
 * general path through ParseNumber and ApplyNumericPicture. ExpectSameAsGeneralWay reads one text
 * both ways. It demands equal doubles, equal sign bits and the same zero-to-one test. For a spread
 * of decimal counts it also demands identical pictures and matching predicted lengths. Fixed lists
 * cover rounding and carry cases, and a seeded generator adds twenty thousand random texts.
 */
#include "project/PlainDecimal.h"

#include "project/FormatCode.h"
#include "project/NumberText.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace brevol {
namespace {

// Writes the picture into a stack buffer of kPictureCapacity bytes and builds the string from the
// length writePicture returns, so pictureLength can be checked against real output.
std::string Picture(const PlainDecimal& number, int decimals)
{
    char buffer[PlainDecimal::kPictureCapacity];
    return std::string(buffer, number.writePicture(decimals, buffer));
}

// Every fast answer must be the one the general way gives, bit for bit.
void ExpectSameAsGeneralWay(const std::string& text)
{
    SCOPED_TRACE(text);
    const auto plain = PlainDecimal::Read(text);
    ASSERT_TRUE(plain);
    const auto parsed = ParseNumber(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(plain->value(), *parsed);
    // Checked on its own because -0.0 == 0.0 is true, so only the sign bit shows whether texts
    // such as "-0" keep the sign the general way gives.
    EXPECT_EQ(std::signbit(plain->value()), std::signbit(*parsed));
    EXPECT_EQ(plain->withinZeroAndOne(), *parsed >= 0.0 && *parsed <= 1.0);
    // kMaxDecimals is in the list so the widest picture the buffer must hold is compared too.
    for (const int decimals : {0, 1, 2, 3, 4, 5, 8, 15, 20, PlainDecimal::kMaxDecimals}) {
        const std::string general = ApplyNumericPicture(text, decimals);
        EXPECT_EQ(Picture(*plain, decimals), general) << "decimals " << decimals;
        EXPECT_EQ(plain->pictureLength(decimals), general.size()) << "decimals " << decimals;
    }
}

TEST(PlainDecimalTest, ReadsOnlyThePlainForm)
{
    for (const char* plain : {"0", "7", "-12.5", "+3", ".5", "5.", "-.25", "007.100",
                              "123456789012345", "0.00000000000001"}) {
        EXPECT_TRUE(PlainDecimal::Read(plain)) << plain;
    }
    // Refused forms include exponents, spaces at either end, a second point, a doubled sign and
    // texts of sixteen digits. "0.000000000000001" also has sixteen digits once its leading zero
    // is counted.
    for (const char* other : {"", "-", ".", "+.", "1e3", "1E-2", "1.2.3", "12a", " 1", "1 ", "--1",
                              "1234567890123456", "0.000000000000001", "abc", "1,5"}) {
        EXPECT_FALSE(PlainDecimal::Read(other)) << other;
    }
}

TEST(PlainDecimalTest, AgreesWithTheGeneralWayOnTheCasesThatRound)
{
    for (const char* text : {"0",
                             "-0",
                             "-0.000",
                             "+0.0",
                             "1",
                             "9",
                             "0.5",
                             "0.05",
                             "-0.004",
                             "-0.005",
                             "2.675",
                             "9.999",
                             "-9.9995",
                             "99.5",
                             "0.99",
                             "1.0000",
                             "1.0001",
                             "-1",
                             "0.5000001",
                             "123456789012345",
                             "99999999999999.9",
                             "-99999999999999.5",
                             ".5",
                             "5.",
                             "-.5",
                             "00012.3400",
                             "0.00000000000001",
                             "1.23456789012345",
                             "0.1",
                             "0.3",
                             "-57.123"}) {
        ExpectSameAsGeneralWay(text);
    }
}

TEST(PlainDecimalTest, AgreesWithTheGeneralWayOnRandomTexts)
{
    // A fixed seed makes every run generate the same texts, so any failure repeats.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> digitCount(0, 15);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> coin(0, 3);
    int checked = 0;
    while (checked < 20000) {
        std::string text;
        const int sign = coin(random);
        text += sign == 0 ? "-" : sign == 1 ? "+" : "";
        const int integerDigits = digitCount(random);
        // The fraction gets at most 15 minus the integer digits, so a text never passes the
        // fifteen digits the plain form accepts. For example, 9 integer digits leave room for 0 to
        // 6 fraction digits.
        const int fractionDigits =
            std::uniform_int_distribution<int>(0, 15 - integerDigits)(random);
        for (int k = 0; k < integerDigits; ++k) {
            // Runs of nines and zeros make the carries and the zero tests.
            const int pick = coin(random);
            text += pick == 0 ? '9' : pick == 1 ? '0' : char('0' + digit(random));
        }
        // A point can still be added with no fraction digits after it, which gives forms such as
        // "5." that the reader accepts.
        if (fractionDigits > 0 || coin(random) == 0) {
            text += '.';
        }
        for (int k = 0; k < fractionDigits; ++k) {
            const int pick = coin(random);
            text += pick == 0 ? '9' : pick == 1 ? '0' : pick == 2 ? '5' : char('0' + digit(random));
        }
        // Texts with no digits, such as "", "-" or "+.", are not plain numbers, so they are
        // skipped and do not count toward the twenty thousand.
        if (integerDigits + fractionDigits == 0) {
            continue;
        }
        ExpectSameAsGeneralWay(text);
        ++checked;
    }
}

} // namespace
} // namespace brevol
