/*
 * Pure layout arithmetic, free of widgets.
 */
#include "windows/rules/DataSheetLayout.h"

#include <algorithm>
#include <string>

namespace brevol {

int RowNumberColumnWidth(int rowCount)
{
    return std::max(4, static_cast<int>(std::to_string(rowCount).size()) + 2);
}

int HeaderEditorLeft(int cellLeft, int cellWidth, int editorWidth, int innerWidth)
{
    if (cellLeft + editorWidth > innerWidth) {
        // Cell at 900, width 300, editor 500, inner 1200 gives 700.
        return cellLeft + cellWidth - editorWidth;
    }
    return cellLeft;
}

} // namespace brevol
