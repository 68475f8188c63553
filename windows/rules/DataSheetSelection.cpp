/*
 * Classifies a sheet selection by the "all" markers and header positions in its first row and
 * column, and turns a block into such a selection. It then maps each kind to the Edit command and
 * pop-up states, and decides what a right click does. KindOfSelection reads only firstColumn and
 * firstRow. SelectionOfBlock writes the kAllRows and kAllColumns markers that KindOfSelection
 * tests. UpdateEditCommands takes only the kind, never the selection.
 */
#include "windows/rules/DataSheetSelection.h"

namespace brevol {

SelectionKind KindOfSelection(const SheetSelection& selection)
{
    if (selection.firstColumn == kAllColumns && selection.firstRow == kAllRows) {
        return SelectionKind::WholeSheet;
    }
    // A header row counts like "all" rows, so a selection whose first row is a column header is
    // Columns before its block spans every row.
    if (selection.firstColumn != kAllColumns &&
        (selection.firstRow == kAllRows || IsHeaderRow(selection.firstRow))) {
        return SelectionKind::Columns;
    }
    // This test is reached only when the Columns test failed, so the first row here is neither
    // "all" nor a header row unless the first column is "all".
    if (selection.firstRow != kAllRows &&
        (selection.firstColumn == kAllColumns || selection.firstColumn == kRowHeaderColumn)) {
        return SelectionKind::Rows;
    }
    // Only bounds from 1 upward are data cells; any remaining mix of header and data bounds falls
    // to Other.
    if (selection.firstRow >= 1 && selection.firstColumn >= 1) {
        return SelectionKind::Cells;
    }
    return SelectionKind::Other;
}

SheetSelection SelectionOfBlock(int row1, int column1, int row2, int column2, int rowCount,
                                int columnCount, SelectionOrigin origin)
{
    SheetSelection selection{column1, row1, column2, row2};
    // A block that reaches row 1 or above and rowCount or beyond spans the sheet; for example,
    // rows 1…10 of a 10-row sheet set everyRow.
    const bool everyRow = row1 <= 1 && row2 >= rowCount;
    const bool everyColumn = column1 <= 1 && column2 >= columnCount;
    // Sheet counts as both origins, so a corner selection of a full sheet gets both markers, while
    // a Cells-origin block never gets them even when it covers everything.
    const bool byColumns = origin == SelectionOrigin::Columns || origin == SelectionOrigin::Sheet;
    const bool byRows = origin == SelectionOrigin::Rows || origin == SelectionOrigin::Sheet;
    if (byColumns && everyRow) {
        selection.firstRow = selection.lastRow = kAllRows;
    }
    if (byRows && everyColumn) {
        selection.firstColumn = selection.lastColumn = kAllColumns;
    }
    return selection;
}

EditCommandStates UpdateEditCommands(SelectionKind kind)
{
    using E = PopupEntry;
    switch (kind) {
    case SelectionKind::WholeSheet:
        // For the whole sheet every item is off, and the pop-up's entries stay as they were.
        return {false, false, false, false, std::nullopt};
    case SelectionKind::Columns:
        return {
            true, true, false, true,
            std::vector<E>{E::ColumnProperties, E::Separator, E::InsertColumn, E::DeleteColumn}};
    case SelectionKind::Rows:
        return {false, false, true, true, std::vector<E>{E::InsertRow, E::DeleteRow}};
    case SelectionKind::Cells:
        return {true, false, false, false, std::nullopt};
    case SelectionKind::Other:
        // Other returns the defaults: all three items are left as they were and the pop-up is not
        // allowed.
        break;
    }
    return {};
}

RightClickPlan PlanRightClick(CellRef place, bool cellIsSelected)
{
    const auto [row, column] = place;
    RightClickPlan plan;
    // The corner cell, where the row-number column meets a header row, gets no selection and no
    // drag change.
    if (column == kRowHeaderColumn && IsHeaderRow(row)) {
        plan.ignored = true;
        return plan;
    }
    plan.selectCell = !cellIsSelected;
    // Dragging stays on except after a click on a column header; row 0 of column 3 gives false
    // when row 0 is a header row, and any data row gives true.
    plan.dragEnabled = !(IsHeaderRow(row) && column >= 1);
    return plan;
}

} // namespace brevol
