#pragma once

namespace brevol {

// The numbers of the data sheet's layout that the data window's sheet set-up
// applies; kept here, free of widgets, so that they are tested without a
// display.

// The row-number column's width in characters after opening a project: the
// digits of rowCount plus two, at least 4 (the length of "Type").
int RowNumberColumnWidth(int rowCount);

} // namespace brevol
