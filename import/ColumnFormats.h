#pragma once

#include "project/Project.h"

#include <string>

namespace brevol {

// The format code the values of a column suggest. Over the column's non-blank
// cells, trimmed of blanks: width = the longest text; when every one is a
// number, decimals = the most decimals written, and with largest = max(0,
// values) and smallest = min(999999, values):
//  - decimals ≠ 0: "F" w "." decimals, w = the longer of the integer parts
//    (floor, in plain decimal with sign) of largest and smallest + decimals + 1;
//    decimals are cut (to no fewer than 1) so that w stays within the
//    engine's widest field (kEngineMaxWidth);
//  - decimals = 0: "I" + the longer of largest and smallest in shortest form;
// otherwise (some text, or no value at all) "A" + width.
std::string InferFormatCode(const Sheet& sheet, int column);

// Sets the format code of one column, or of every column for −1.
void InferColumnFormats(Project& project, int which);

} // namespace brevol
