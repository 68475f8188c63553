#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevol {

// The rules for numbers written as text, shared by the model, the format
// codes, the data check and the engine input.
//
// A text is a number when, trimmed of spaces, it is an optional sign, digits
// with at most one decimal point (at least one digit in all), and an optional
// exponent: "E" or "e", an optional sign and at least one digit. A number too
// large for a double (1E999) is not a number.

// The value of a text that is a number; nothing otherwise.
std::optional<double> ParseNumber(std::string_view text);

inline bool IsNumber(std::string_view text)
{
    return ParseNumber(text).has_value();
}

// Rounds to the nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4).
double RoundHalfEven(double value);

// The whole number of a text: its value rounded half to even. Nothing when
// the text is not a number or the result lies outside the 16-bit signed
// range that settings and format codes use.
std::optional<int> WholeNumber(std::string_view text);

// A number in its shortest decimal form, without exponent: 1 rather than
// 1.0, 0.5 with its leading zero, -2.25, 100000. Negative zero is written 0.
std::string ShortestDecimal(double value);

} // namespace brevol
