#pragma once

#include "fileio/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One column of the data rows: an integer (I w) or real (F w.d) field of
// w characters.
struct ColumnFormat
{
    char kind = 'I'; // 'I' or 'F'
    int width = 1;
    int decimals = 0;

    friend bool operator==(const ColumnFormat&, const ColumnFormat&) = default;
};

struct FormatLineResult : brevol::Result
{
    std::vector<ColumnFormat> columns;
};

// Reads a format line such as "(3I1,F5.1,2F4.2,F6.4)": codes separated by
// commas inside parentheses, each an optional repeat count, I or F in either
// case, the width and for F a "." and the decimals. Blanks between the parts
// are allowed. Widths run from 1 to 40, repeats up to 100000.
FormatLineResult ParseFormatLine(std::string_view line);

// The value of one field read with its format, or why it cannot be read.
struct FieldValue
{
    bool ok = false;
    double value = 0.0;
    std::string problem; // e.g. "is blank", "is not a number", when !ok
};

// Reads a field: blanks before and after the number are ignored; an I field
// holds an optional sign and digits; an F field an optional sign, digits with
// an optional decimal point and an optional exponent (E or D, either case).
// Without a decimal point an F field has `decimals` implied decimals, so
// "150" under F5.2 reads 1.50. A blank field, blanks inside the number, or a
// value beyond the double range is a problem.
FieldValue ReadField(std::string_view field, const ColumnFormat& format);

} // namespace engine
