#pragma once

#include "project/Project.h"

#include <string>
#include <string_view>

namespace brevol {

// The column properties dialog's rules: what it shows for a column, and what
// its OK does.

// What the dialog shows when it opens for a column: the label, the format
// code, and the type-list item of the type code (exact comparison; -1, no
// item, for an empty or unknown code).
struct ColumnProperties
{
    std::string label;
    std::string formatCode;
    int typeIndex = -1;
    bool operator==(const ColumnProperties&) const = default;
};
ColumnProperties ColumnPropertiesOf(const Project& project, int column);

// The dialog's boxes hold at most these many characters.
inline constexpr int kMaxFormatCodeLength = 16;

// OK, in five steps:
// 1. a label that differs from the column's (exact comparison) replaces it
//    and marks the project modified;
// 2. the format code trimmed of spaces, when it differs from the column's,
//    replaces it and marks the project modified;
// 3. SetColumnType with the chosen item (-1 for none), with its fill of the
//    untyped columns and `modified` when the type changed;
// 4. ApplyColumnFormats for the column: its cells take the kind of the code,
//    and a textual or empty code makes the column "X" whatever was chosen;
// 5. RelabelColumns, which also normalises the format codes.
// Nothing validates the format code; the data check reports unusable ones.
// A column outside the sheet is left alone.
void ApplyColumnProperties(Project& project, int column, const ColumnProperties& chosen);

// Where a dialog of `width` x `height` goes when it is centred on the mouse
// pointer at (x, y): half its size up and to the left, but never above or
// left of 0, nor (where the screen's size is known, > 0) beyond its right or
// bottom edge. Any units, as long as they are the same.
struct DialogPlace
{
    int left = 0;
    int top = 0;
    bool operator==(const DialogPlace&) const = default;
};
DialogPlace CenterOnPointer(int x, int y, int width, int height, int screenWidth = 0,
                            int screenHeight = 0);

} // namespace brevol
