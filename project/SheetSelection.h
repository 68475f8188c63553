#pragma once

#include "project/CellRef.h"

namespace brevol {

// The selection of the data sheet as the data window sees it; the rules that
// follow from its kind live with the window (windows/rules/DataSheetSelection.h).
//
// Rows are numbered from 1, columns too; besides data rows and columns a
// bound may be one of the header places below.
inline constexpr int kAllRows = -1;        // a row bound spanning every row
inline constexpr int kAllColumns = -1;     // a column bound spanning every column
inline constexpr int kTypeRow = -2;        // the type row above the data
inline constexpr int kLabelRow = -3;       // the label row below the type row
inline constexpr int kRowHeaderColumn = 0; // the row numbers left of the data

inline bool IsHeaderRow(int row)
{
    return row == kTypeRow || row == kLabelRow;
}

struct SheetSelection
{
    int firstColumn = 1;
    int firstRow = 1;
    int lastColumn = 1;
    int lastRow = 1;
    bool operator==(const SheetSelection&) const = default;
};

// The columns and rows a selection spans: last - first + 1.
inline int SpannedColumns(const SheetSelection& selection)
{
    return selection.lastColumn - selection.firstColumn + 1;
}
inline int SpannedRows(const SheetSelection& selection)
{
    return selection.lastRow - selection.firstRow + 1;
}

} // namespace brevol
