#pragma once

#include <string>
#include <string_view>

namespace brevol {

// A number cell's text: the shortest decimal that reads back as the same
// double, in plain notation (12.25, 3, 0.1, 1e21 as 1000000000000000000000).
// False for texts that are not a finite number (after trimming XML white
// space), which callers keep as text.
bool NumberCellText(std::string_view number, std::string& text);

} // namespace brevol
