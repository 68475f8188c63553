#pragma once

#include "project/SheetSelection.h"

#include <optional>
#include <vector>

namespace brevol {

// The rules that follow from the kind of the data sheet's selection: which
// Edit commands and pop-up entries a click enables, and what a right click
// does.

enum class SelectionKind
{
    WholeSheet,
    Columns,
    Rows,
    Cells,
    Other
};

// The kind of a selection, tested in this order: whole sheet (both first
// bounds "all"), columns (first row "all" or a header row), rows (first
// column "all" or the row numbers), cells (a data row and a data column),
// other.
SelectionKind KindOfSelection(const SheetSelection& selection);

// How the current block of the sheet's selection was made; it tells a block
// of whole columns that happens to span every column (a sheet of one
// column) from whole rows.
enum class SelectionOrigin
{
    Cells,   // clicking or dragging over cells, or keys
    Columns, // the column headers
    Rows,    // the row numbers
    Sheet    // the corner, or selecting everything
};

// The selection of a block of data cells (rows row1 … row2, columns
// column1 … column2, in a sheet of rowCount x columnCount): a block made
// through the column headers and spanning every row has "all" rows, one made
// through the row numbers and spanning every column has "all" columns, one
// made through the corner has both.
SheetSelection SelectionOfBlock(int row1, int column1, int row2, int column2, int rowCount,
                                int columnCount, SelectionOrigin origin);

// The entries of the sheet's pop-up menu, in menu order.
enum class PopupEntry
{
    ColumnProperties,
    Separator,
    InsertColumn,
    InsertRow,
    DeleteColumn,
    DeleteRow
};

// What UpdateEditCommands does for a selection kind. An empty optional leaves
// the item (or the pop-up's entries) as it was.
struct EditCommandStates
{
    std::optional<bool> columnProperties; // "Column &Properties..."
    std::optional<bool> columnCommands;   // "Insert Column", "Delete Column"
    std::optional<bool> rowCommands;      // "Insert Row", "Delete Row"
    bool popupAllowed = false;
    std::optional<std::vector<PopupEntry>> popupEntries; // the entries shown
    bool operator==(const EditCommandStates&) const = default;
};
EditCommandStates UpdateEditCommands(SelectionKind kind);

// What a right click on the sheet's cell (column, row) does before the Edit
// commands are updated.
struct RightClickPlan
{
    bool ignored = false;    // a corner cell: nothing at all happens
    bool selectCell = false; // the cell becomes the active cell and the selection
    bool dragEnabled = true; // whether dragging blocks stays on afterwards
    bool operator==(const RightClickPlan&) const = default;
};
RightClickPlan PlanRightClick(CellRef place, bool cellIsSelected);

} // namespace brevol
