/*
 * Turns a number cell's stored text into the form ShortestDecimal gives, after trimming white
 * space and a locale-independent parse.
 */
#include "import/workbook/CellText.h"

#include "project/NumberText.h"

#include <charconv>
#include <cmath>

namespace brevol {

bool NumberCellText(std::string_view number, std::string& text)
{
    const auto first = number.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return false;
    }
    number = number.substr(first, number.find_last_not_of(" \t\r\n") - first + 1);
    // std::from_chars accepts a leading "-" but not a "+", so "+5" is read as "5".
    if (number.front() == '+') {
        number.remove_prefix(1);
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return false;
    }
    text = ShortestDecimal(value);
    return true;
}

} // namespace brevol
