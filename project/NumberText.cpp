/*
 * Parses and formats numbers written as text. ParseNumber trims the text, lets ScanNumber check
 * the grammar and estimate the power of ten of its first significant digit, then converts with
 * std::from_chars. That estimate decides whether an out-of-range result is a zero or a failure.
 * WholeNumber builds on ParseNumber and RoundHalfEven, and ShortestDecimal writes a double back in
 * fixed notation.
 */
#include "project/NumberText.h"

#include "text/TextHelpers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace brevol {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Checks the number grammar and estimates the decimal magnitude (the power of
// ten of the first significant digit), which tells an underflow from an
// overflow when the value is out of a double's range.
bool ScanNumber(std::string_view text, long long& magnitude)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    long long integerDigits = 0; // significant digits before the point
    long long leadingFractionZeros = 0;
    bool significantSeen = false;
    bool anyDigit = false;
    bool point = false;
    // Digits and at most one point are taken in one pass; a second point or any other character
    // ends the pass and is judged below. Zeros before the first significant digit are counted only
    // after the point, so "0.001" gives no integer digits and two leading fraction zeros.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            anyDigit = true;
            if (!point) {
                if (c != '0' || significantSeen) {
                    significantSeen = true;
                    ++integerDigits;
                }
            } else if (!significantSeen) {
                if (c == '0') {
                    ++leadingFractionZeros;
                } else {
                    significantSeen = true;
                }
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A sign or point without digits ("+", ".") is not a number; this also guarantees ParseNumber
    // a non-empty text.
    if (!anyDigit) {
        return false;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        if (i >= text.size() || !IsDigit(text[i])) {
            return false;
        }
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // Digits past this bound are still consumed but no longer added, so the exponent
            // cannot overflow a long long.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    if (i != text.size()) {
        return false;
    }
    // Worked: "123.4E2" gives 2 + 2 = 4, "0.001" gives -2 - 1 = -3, and "1E-400" gives -400.
    magnitude = (integerDigits > 0 ? integerDigits - 1 : -leadingFractionZeros - 1) + exponent;
    return true;
}

} // namespace

std::optional<double> ParseNumber(std::string_view text)
{
    text = TrimSpaces(text);
    long long magnitude = 0;
    if (!ScanNumber(text, magnitude)) {
        return std::nullopt;
    }
    // std::from_chars takes no leading plus sign, so the sign is stripped here and applied to the
    // result; ScanNumber's success means text is not empty.
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') {
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A negative magnitude means the value underflowed: "1E-400" (magnitude -400) becomes 0, while
    // "1E999" (magnitude 999) is refused.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude >= 0) {
            return std::nullopt; // beyond a double's range
        }
        value = 0.0; // too small to represent: it is zero
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5) {
        return floor;
    }
    if (diff > 0.5) {
        return floor + 1.0;
    }
    // Exactly half: the even neighbour wins. fmod keeps the sign, so for -2.5 the floor is -3,
    // fmod gives -1 and the result is -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::optional<int> WholeNumber(std::string_view text)
{
    const auto value = ParseNumber(text);
    if (!value) {
        return std::nullopt;
    }
    const double whole = RoundHalfEven(*value);
    // The range is checked while the value is still a double, so the cast below cannot overflow.
    if (whole < std::numeric_limits<short>::min() || whole > std::numeric_limits<short>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(whole);
}

std::string ShortestDecimal(double value)
{
    if (!std::isfinite(value)) {
        return value != value ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    if (value == 0.0) {
        return "0"; // also for -0
    }
    // The longest fixed form of a double (a subnormal) has under 340 characters.
    std::array<char, 512> buffer{};
    // Fixed format without a precision gives the shortest digits that read back to the same
    // double, so 0.5 becomes "0.5" and 1e5 becomes "100000".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

} // namespace brevol
