#pragma once

#include <string>
#include <string_view>

namespace pattern {

// The outcome of reading one 10-column numeric field of a row line.
struct NumericField
{
    double value = 0.0;
    int errorOffset = -1; // 0-based position in the field of the fault, -1 when read
    std::string problem;  // what is wrong, for the user, when errorOffset >= 0

    bool Ok() const { return errorOffset < 0; }
};

// Reads a numeric field: blanks anywhere are ignored and an all-blank field is
// 0; an optional sign, digits, an optional decimal point and an optional
// exponent introduced by E or D (either case). Without a decimal point the
// last five digits of the mantissa are decimals, so "12345" is 0.12345 and
// "15E2" is 0.00015E2. Conversion is correctly rounded.
NumericField ParseNumericField(std::string_view field);

// Describes a byte for a message: 'x', or "a tab", or its code.
std::string DescribeCharacter(char c);

} // namespace pattern
