/*
 * Parses a fixed-column numeric field into a double; a fault reports the offset of the offending
 * character and a sentence about it. Blanks are ignored, a sign may lead the mantissa and the
 * exponent, E or D starts the exponent, and five decimals are implied when there is no point. The
 * digits and a power of ten are written out as text for std::from_chars, which does the rounding.
 */
#include "pattern/NumericField.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

namespace pattern {

namespace {

// A field with no point reads as if its last five digits were decimals, so "12345" is 0.12345.
constexpr int kImpliedDecimals = 5;
// Exponents beyond this over- or underflow any double whatever the mantissa.
constexpr int kExponentCap = 100000;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Leaves value at its default and records where the fault is (0-based, blanks included) and why.
NumericField Fault(int offset, std::string problem)
{
    NumericField result;
    result.errorOffset = offset;
    result.problem = std::move(problem);
    return result;
}

} // namespace

// Tabs get their own advice, control and non-ASCII bytes are shown in hex, and any other character
// is quoted.
std::string DescribeCharacter(char c)
{
    if (c == '\t') {
        return "a tab (columns are counted, so use blanks)";
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "the byte 0x%02X", static_cast<unsigned>(byte));
        return buffer;
    }
    return std::string("'") + c + "'";
}

NumericField ParseNumericField(std::string_view field)
{
    enum class Stage
    {
        Sign,
        Mantissa,
        Exponent
    };
    Stage stage = Stage::Sign;
    bool negative = false;
    std::string digits; // mantissa digits without the point
    int digitsBeforePoint = 0;
    bool hasPoint = false;
    bool hasExponentLetter = false;
    int exponentLetterOffset = -1;
    bool exponentNegative = false;
    bool exponentSignSeen = false;
    int exponentDigits = 0;
    long exponent = 0;
    int lastOffset = -1;

    for (int i = 0; i < static_cast<int>(field.size()); ++i) {
        const char c = field[static_cast<std::size_t>(i)];
        // Blanks are skipped even inside the number, so "1 2" has the digits 12.
        if (c == ' ') {
            continue;
        }
        lastOffset = i;
        if (stage == Stage::Exponent) {
            if ((c == '+' || c == '-') && !exponentSignSeen && exponentDigits == 0) {
                exponentSignSeen = true;
                exponentNegative = c == '-';
            } else if (IsDigit(c)) {
                ++exponentDigits;
                // Past the cap, digits are still counted but the value stops growing, so a long
                // exponent cannot overflow long.
                if (exponent < kExponentCap) {
                    exponent = exponent * 10 + (c - '0');
                }
            } else {
                return Fault(i, DescribeCharacter(c) + " is not valid in an exponent");
            }
            continue;
        }
        // A sign is taken only as the first non-blank; a digit or point moves on to Mantissa,
        // after which a sign is a fault.
        if ((c == '+' || c == '-') && stage == Stage::Sign) {
            negative = c == '-';
            stage = Stage::Mantissa;
        } else if (IsDigit(c)) {
            stage = Stage::Mantissa;
            digits += c;
            if (!hasPoint) {
                ++digitsBeforePoint;
            }
        } else if (c == '.' && !hasPoint) {
            stage = Stage::Mantissa;
            hasPoint = true;
        } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            if (digits.empty()) {
                return Fault(i, "the exponent " + DescribeCharacter(c) + " follows no digits");
            }
            stage = Stage::Exponent;
            hasExponentLetter = true;
            exponentLetterOffset = i;
        } else if (c == '.') {
            return Fault(i, "a second decimal point is not valid");
        } else if (c == '+' || c == '-') {
            return Fault(i,
                         DescribeCharacter(c) + " is valid only before the digits or the exponent");
        } else {
            return Fault(i, DescribeCharacter(c) + " is not valid in a numeric field");
        }
    }

    // An empty or all-blank field is not a fault; it returns a default NumericField.
    if (lastOffset < 0) {
        return {};
    }
    if (digits.empty()) {
        return Fault(lastOffset, "there are no digits");
    }
    if (hasExponentLetter && exponentDigits == 0) {
        return Fault(exponentLetterOffset, "the exponent has no digits");
    }

    // value = 0.digits... expressed as integer digits times a power of ten
    const long fractionDigits =
        hasPoint ? static_cast<long>(digits.size()) - digitsBeforePoint : kImpliedDecimals;
    // For example, "1.5" has the digits 15 with one after the point, giving scale -1. "123E2" has
    // no point, so five implied decimals give scale 2 - 5 = -3, which reads as 0.123.
    const long scale = (exponentNegative ? -exponent : exponent) - fractionDigits;

    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        NumericField zero;
        zero.value = negative ? -0.0 : 0.0;
        return zero;
    }
    // With leading zeros gone, the value is 0.significant times 10^(significant.size() + scale).
    const std::string significant = digits.substr(firstNonZero);
    const std::string text = significant + "e" + std::to_string(scale);

    NumericField result;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result.value,
                                              std::chars_format::scientific);
    if (error == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number the program can use.
        const long magnitude = static_cast<long>(significant.size()) + scale;
        if (magnitude > 0) {
            return Fault(lastOffset, "the number is too large");
        }
        result.value = 0.0;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return Fault(lastOffset, "the number cannot be converted");
    }
    if (negative) {
        result.value = -result.value;
    }
    return result;
}

} // namespace pattern
