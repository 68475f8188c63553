#pragma once

#include <string>

namespace brevol {

// A 4-byte float in plain decimal notation (no exponent) with the fewest
// significant digits that read back as the same float, as a workbook number
// cell is written for a double: 0.1f is "0.1" (not the double it widens to,
// 0.100000001490116…), 16777216 keeps all its digits, -0 is "0". Every
// finite float has such a form, at most 9 significant digits (IEEE 754
// binary32); the longest, a subnormal, takes 50 decimals. NaN and the
// infinities are empty: callers make them blank cells.
std::string ShortestFloatDecimal(float value);

} // namespace brevol
