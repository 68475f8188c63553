#pragma once

#include <string>

namespace brevol {

// A 4-byte float in plain decimal notation (no exponent), as a workbook
// number cell is written for a double: a fraction by the fewest decimals that
// read back as the same float (0.1f is "0.1", not the double it widens to,
// 0.100000001490116…; at most 9 significant digits, IEEE 754 binary32, and
// 45 decimals for the smallest subnormal); a whole float with all its digits
// (FLT_MAX has 39); -0 as "0". NaN and the infinities are empty: callers make
// them blank cells.
std::string ShortestFloatDecimal(float value);

} // namespace brevol
