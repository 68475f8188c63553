/*
 * Reads plain decimals of at most 15 digits and derives their value, range test and rounded
 * picture from the digits alone. Read splits the text into a sign and two digit views pointing
 * into the caller's text, so that text must outlive the PlainDecimal. value() and
 * withinZeroAndOne() look at those digits directly. pictureLength() counts the length when no
 * rounding is needed and otherwise writes the picture into scratch space with writePicture().
 */
#include "project/PlainDecimal.h"

#include <algorithm>
#include <cstdint>

namespace brevol {

namespace {

constexpr std::size_t kMaxDigits = 15;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

bool AllZeros(std::string_view digits)
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

} // namespace

std::optional<PlainDecimal> PlainDecimal::Read(std::string_view trimmed)
{
    const char* const begin = trimmed.data();
    const char* const end = begin + trimmed.size();
    const char* p = begin;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* const integerStart = p;
    while (p != end && IsDigit(*p)) {
        ++p;
    }
    const std::string_view integer(integerStart, static_cast<std::size_t>(p - integerStart));
    std::string_view fraction;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        while (p != end && IsDigit(*p)) {
            ++p;
        }
        fraction = std::string_view(fractionStart, static_cast<std::size_t>(p - fractionStart));
    }
    const std::size_t digits = integer.size() + fraction.size();
    // Text left after the digits (an exponent, a second point, a letter), no digit at all ("." or
    // "-"), or more than 15 digits sends the text the general way.
    if (p != end || digits == 0 || digits > kMaxDigits) {
        return std::nullopt;
    }
    return PlainDecimal(negative, integer, fraction);
}

double PlainDecimal::value() const
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t mantissa = 0;
    for (const char c : m_integer) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    for (const char c : m_fraction) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // At most 15 digits keep the mantissa below 10^15, exact in a double: "-12.50" gives 1250 /
    // 100, then the sign, -12.5.
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[m_fraction.size()];
    return m_negative ? -magnitude : magnitude;
}

bool PlainDecimal::withinZeroAndOne() const
{
    // Any spelling of zero, signed or not, is inside; past this test a sign means below zero.
    if (AllZeros(m_integer) && AllZeros(m_fraction)) {
        return true;
    }
    if (m_negative) {
        return false;
    }
    const std::string_view integer = WithoutLeadingZeros(m_integer);
    // No integer digits left means a value below 1; "01.000" is exactly 1, while "1.01" is
    // outside.
    return integer.empty() || (integer == "1" && AllZeros(m_fraction));
}

std::size_t PlainDecimal::pictureLength(int decimals) const
{
    // Rounding can change the length: 9.96 at 1 decimal becomes 10.0, and -0.04 at 1 decimal
    // becomes 0.0 without its sign.
    if (m_fraction.size() > static_cast<std::size_t>(decimals)) {
        char picture[kPictureCapacity];
        return writePicture(decimals, picture); // rounding may carry or reach zero
    }
    const std::size_t integerDigits = WithoutLeadingZeros(m_integer).size();
    // Example: "-007.5" with 2 decimals gives sign, 1 integer digit, point and 2 decimals, 5 in
    // all, matching "-7.50".
    const bool sign = m_negative && !(integerDigits == 0 && AllZeros(m_fraction));
    return (sign ? 1 : 0) + std::max<std::size_t>(integerDigits, 1) +
           (decimals > 0 ? 1 + static_cast<std::size_t>(decimals) : 0);
}

std::size_t PlainDecimal::writePicture(int decimals, char* out) const
{
    const std::size_t kept = static_cast<std::size_t>(decimals);
    const std::string_view integer = WithoutLeadingZeros(m_integer);
    std::size_t length = 0;
    if (m_fraction.size() <= kept) {
        // Nothing to round: the digits as they stand, padded with zeros.
        if (m_negative && !(integer.empty() && AllZeros(m_fraction))) {
            out[length++] = '-';
        }
        if (integer.empty()) {
            out[length++] = '0';
        }
        for (const char c : integer) {
            out[length++] = c;
        }
        if (kept > 0) {
            out[length++] = '.';
            for (const char c : m_fraction) {
                out[length++] = c;
            }
            for (std::size_t k = m_fraction.size(); k < kept; ++k) {
                out[length++] = '0';
            }
        }
        return length;
    }

    // The integer digits and the first `decimals` fraction digits, rounded
    // half away from zero on the digit that follows them.
    char digits[kPictureCapacity];
    std::size_t count = 0;
    for (const char c : integer) {
        digits[count++] = c;
    }
    for (std::size_t k = 0; k < kept; ++k) {
        digits[count++] = m_fraction[k];
    }
    std::size_t integerDigits = integer.size();
    // Only the first dropped digit decides, so a 5 there rounds away from zero whatever follows;
    // "2.5" at 0 decimals gives 3.
    if (m_fraction[kept] >= '5') {
        std::size_t k = count;
        // Nines carry leftward: "9.96" at 1 decimal turns the digits 99 into 00. With no digit
        // left to raise, a leading 1 is shifted in to make 100 with two integer digits.
        while (k > 0 && digits[k - 1] == '9') {
            digits[--k] = '0';
        }
        if (k > 0) {
            ++digits[k - 1];
        } else {
            for (std::size_t m = count; m > 0; --m) {
                digits[m] = digits[m - 1];
            }
            digits[0] = '1';
            ++count;
            ++integerDigits;
        }
    }
    // The sign is dropped when rounding leaves only zeros, so -0.04 at 1 decimal is written 0.0.
    if (m_negative && !AllZeros(std::string_view(digits, count))) {
        out[length++] = '-';
    }
    // A value below 1 gets a single 0 before the point.
    if (integerDigits == 0) {
        out[length++] = '0';
    }
    for (std::size_t k = 0; k < integerDigits; ++k) {
        out[length++] = digits[k];
    }
    // With 0 decimals no point is written.
    if (kept > 0) {
        out[length++] = '.';
        for (std::size_t k = integerDigits; k < count; ++k) {
            out[length++] = digits[k];
        }
    }
    return length;
}

} // namespace brevol
