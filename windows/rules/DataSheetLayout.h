#pragma once

namespace brevol {

// The numbers of the data sheet's layout that the data window's sheet set-up
// applies; kept here, free of widgets, so that they are tested without a
// display.

// The row-number column's width in characters after opening a project: the
// digits of rowCount plus two, at least 4 (the length of "Type").
int RowNumberColumnWidth(int rowCount);

// The label row is 80 points high, room for eight characters written upwards
// in the sheet font; the type row has the height of a data row.
inline constexpr int kLabelRowHeightPoints = 80;

// The in-place editors of the header rows, in twips (1440 per inch): the type
// list and the label editor keep these sizes (or, where the system's font
// needs more, what their content needs).
inline constexpr int kTypeListWidthTwips = 1755;
inline constexpr int kTypeListHeightTwips = 1035;
inline constexpr int kLabelEditorWidthTwips = 1335;
inline constexpr int kLabelEditorHeightTwips = 285;

// Where an in-place editor goes over a header cell: its left edge at the
// cell's left edge, unless its right edge would then lie beyond the window's
// inner width, in which case it moves left until its right edge lines up
// with the cell's right edge. Any units, as long as they are the same.
int HeaderEditorLeft(int cellLeft, int cellWidth, int editorWidth, int innerWidth);

} // namespace brevol
