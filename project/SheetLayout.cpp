/*
 * Example: 12345 rows give 5 digits plus two, so 7; 99 rows give the minimum, 4.
 */
#include "project/SheetLayout.h"

#include <algorithm>
#include <string>

namespace brevol {

int RowNumberColumnWidth(int rowCount)
{
    return std::max(4, static_cast<int>(std::to_string(rowCount).size()) + 2);
}

} // namespace brevol
