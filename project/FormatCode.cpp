/*
 * Parses column format codes into a kind, a width and decimals, and turns them into pictures.
 * FormatValue formats a cell in two steps: ApplyNumericPicture rounds the value to the code's
 * decimals, then ApplyFieldPicture right-aligns it in the field width. ExceedsWidth tells a caller
 * whether the result overflowed that width. DecimalPlaces counts the decimals a number was typed
 * with.
 */
#include "project/FormatCode.h"

#include "project/NumberText.h"
#include "text/TextHelpers.h"

#include <algorithm>

namespace brevol {

namespace {

// A width or a count of decimals: the whole number of a part of the code, or
// nothing when it is not one in 0 … 32767.
std::optional<int> CodeNumber(std::string_view part)
{
    const auto number = WholeNumber(part);
    // Negative numbers are refused here, so "I-3" reads as width 0 and is not well formed.
    if (!number || *number < 0) {
        return std::nullopt;
    }
    return number;
}

// Adds one to a string of decimal digits; returns true when it carried out
// of the first digit (999 → 000 with carry).
bool IncrementDigits(std::string& digits)
{
    // Walks from the last digit: the first non-9 is incremented and ends the carry, and each 9
    // passed becomes 0, so "0129" becomes "0130".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

} // namespace

ParsedFormatCode ParseFormatCode(std::string_view code)
{
    code = TrimSpaces(code);
    ParsedFormatCode parsed;
    if (code.empty()) {
        return parsed;
    }
    parsed.kind = UpperAscii(code.front());
    const std::string_view rest = code.substr(1);
    if (parsed.kind == 'F') {
        const auto dot = rest.find('.');
        const auto width = CodeNumber(rest.substr(0, dot));
        // A code without a dot, such as "F8", means zero decimals; "F8." has an empty part after
        // the dot and fails.
        const auto decimals = dot == std::string_view::npos ? std::optional<int>(0)
                                                            : CodeNumber(rest.substr(dot + 1));
        parsed.width = width.value_or(0);
        parsed.decimals = decimals.value_or(0);
        parsed.wellFormed = width && decimals;
    } else if (parsed.kind == 'I' || parsed.kind == 'A') {
        const auto width = CodeNumber(rest);
        parsed.width = width.value_or(0);
        parsed.wellFormed = width.has_value();
    }
    return parsed;
}

ValuePatterns FormatPatterns(std::string_view code)
{
    const ParsedFormatCode parsed = ParseFormatCode(code);
    ValuePatterns patterns;
    switch (parsed.kind) {
    case 'I':
    case 'F': {
        const int decimals = parsed.kind == 'F' ? parsed.decimals : 0;
        if (decimals == 0) {
            patterns.width = parsed.width;
            // I3 gives "##0". The max keeps I0 at the picture "0" rather than a negative count of
            // "#".
            patterns.numericPicture = std::string(std::max(parsed.width - 1, 0), '#') + "0";
        } else {
            // F8.3 keeps width 8 and gets "###0.000"; F3.2 is widened to 4 so that "0." and two
            // decimals fit, giving "0.00".
            patterns.width = std::max(parsed.width, decimals + 2);
            patterns.numericPicture =
                std::string(patterns.width - decimals - 2, '#') + "0." + std::string(decimals, '0');
        }
        patterns.decimals = decimals;
        break;
    }
    case 'A':
        patterns.width = parsed.width;
        break;
    default:
        break;
    }
    patterns.fieldPicture = std::string(patterns.width, '@');
    return patterns;
}

std::string ApplyNumericPicture(std::string_view value, int decimals)
{
    const auto number = ParseNumber(value);
    if (!number) {
        return std::string(value);
    }
    decimals = std::max(decimals, 0);
    // Round on the shortest decimal form, so 2.675 rounds the way it reads
    // (2.68) rather than the way its binary approximation would (2.67).
    std::string text = ShortestDecimal(*number);
    const bool negative = text.front() == '-';
    if (negative) {
        text.erase(0, 1);
    }
    const auto dot = text.find('.');
    std::string integer = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Rounds half up on the digit after the last kept one. For "2.675" with 2 decimals, '5' rounds
    // "267" up to "268", giving "2.68". For "9.96" with 1 decimal, "99" carries to "100", giving
    // "10.0".
    if (fraction.size() > static_cast<std::size_t>(decimals)) {
        const bool roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
        if (roundUp) {
            std::string digits = integer + fraction;
            if (IncrementDigits(digits)) {
                digits.insert(digits.begin(), '1');
            }
            integer = digits.substr(0, digits.size() - fraction.size());
            fraction = digits.substr(digits.size() - fraction.size());
        }
    } else {
        fraction.append(decimals - fraction.size(), '0');
    }
    // Leading zeros left by the carry or the shortest form are stripped, keeping at least one "0".
    const auto firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);
    // A value that rounds to zero loses its sign, so "-0.004" with 2 decimals gives "0.00".
    const bool zero = integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string result = (negative && !zero) ? "-" : "";
    result += integer;
    if (decimals > 0) {
        result += '.';
        result += fraction;
    }
    return result;
}

std::string ApplyFieldPicture(std::string_view text, int width)
{
    std::string result;
    // A width of zero or less adds no padding.
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        result.assign(width - text.size(), ' ');
    }
    result += text;
    return result;
}

std::string FormatValue(std::string_view value, std::string_view code)
{
    const ParsedFormatCode parsed = ParseFormatCode(code);
    if (parsed.kind == 'I' || parsed.kind == 'F') {
        const ValuePatterns patterns = FormatPatterns(code);
        return ApplyFieldPicture(ApplyNumericPicture(value, patterns.decimals), patterns.width);
    }
    if (parsed.kind == 'A') {
        return ApplyFieldPicture(value, parsed.width);
    }
    return std::string(value);
}

bool ExceedsWidth(std::string_view formatted, int width)
{
    // The cast makes the comparison signed, so a negative width is not turned into a huge unsigned
    // one.
    return static_cast<long long>(formatted.size()) > width;
}

int DecimalPlaces(std::string_view text)
{
    if (!IsNumber(text)) {
        return 0;
    }
    // Only the mantissa counts: "1.5E+03" has one decimal, not the decimals of 1500.
    const auto exponent = text.find_first_of("Ee");
    text = TrimSpaces(text.substr(0, exponent));
    const auto dot = text.find('.');
    return dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

} // namespace brevol
