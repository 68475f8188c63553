/*
 * Implements the column properties dialog: it reads a column's label, format code and type index,
 * applies the dialog's choices through the project operations, and places the dialog on the mouse
 * pointer.
 */
#include "project/ColumnProperties.h"

#include "project/ColumnAttributes.h"
#include "project/NumberText.h"
#include "project/ProjectOperations.h"
#include "text/TextHelpers.h"

#include <algorithm>

namespace brevol {

ColumnProperties ColumnPropertiesOf(const Project& project, int column)
{
    if (column < 1 || column > project.columnCount()) {
        return {};
    }
    const ColumnAttributes& spec = project.column(column);
    return {spec.label, spec.formatCode, TypeIndexOf(spec.typeCode)};
}

void ApplyColumnProperties(Project& project, int column, const ColumnProperties& chosen)
{
    if (column < 1 || column > project.columnCount()) {
        return;
    }
    ColumnAttributes& spec = project.column(column);
    if (chosen.label != spec.label) {
        spec.label = chosen.label;
        project.modified = true;
    }
    // Because the code is trimmed first, one that differs only by surrounding spaces neither
    // replaces the stored code nor marks the project modified.
    const std::string_view code = TrimSpaces(chosen.formatCode);
    if (code != spec.formatCode) {
        spec.formatCode = std::string(code);
        project.modified = true;
    }
    SetColumnType(project, column, chosen.typeIndex);
    ApplyColumnFormats(project, column);
    RelabelColumns(project);
}

DialogPlace CenterOnPointer(int x, int y, int width, int height, int screenWidth, int screenHeight)
{
    DialogPlace place{x - width / 2, y - height / 2};
    if (screenWidth > 0) {
        // Example: a pointer at x = 1100 with width 400 gives left 900, clamped to 1200 - 400 =
        // 800 on a 1200-wide screen. A dialog wider than the screen is pulled back to 0 by the max
        // below.
        place.left = std::min(place.left, screenWidth - width);
    }
    if (screenHeight > 0) {
        place.top = std::min(place.top, screenHeight - height);
    }
    place.left = std::max(place.left, 0);
    place.top = std::max(place.top, 0);
    return place;
}

} // namespace brevol
