#pragma once

#include "project/FormulaText.h"
#include "project/Project.h"
#include "project/SheetSelection.h"

#include <string_view>
#include <vector>

namespace brevol {

// The editing commands of the data sheet: Ctrl+arrow runs, inserting and
// deleting rows and columns, clearing, moving a dragged block, and the
// commits of the type list and the label editor. The window asks first
// which rows or columns a command touches (to announce the change to its
// views), then runs it.

enum class ArrowKey
{
    Up,
    Down,
    Left,
    Right
};

// Where Ctrl+arrow lands from the active cell: the row (Up, Down) or column
// (Left, Right) at the end of the run of filled or of blank cells that
// follows the active cell's neighbour. A cell is blank only when its text is
// empty; one holding spaces is filled. At the sheet's edge the active
// position is returned.
int FindRunEnd(const Sheet& sheet, ArrowKey key, CellRef active);

// Ctrl+arrow as a whole. Without Shift and while no block is being selected
// the active cell moves to the run's end (and becomes the selection);
// otherwise the selection's edge in the key's direction moves there and the
// active cell stays. "All" bounds count as the sheet's first and last.
struct CtrlArrowMove
{
    bool movesActiveCell = true;
    CellRef active;
    SheetSelection selection; // in data rows and columns, first <= last
};
CtrlArrowMove CtrlArrow(const Sheet& sheet, ArrowKey key, bool shift, bool selectingBlock,
                        CellRef active, const SheetSelection& selection);

// A run of rows or columns.
struct SheetSpan
{
    int first = 1;
    int count = 0;
    bool operator==(const SheetSpan&) const = default;
};

// InsertColumns: as many blank columns as the selection spans, before the
// active column; they are typed "X" (no format code) and labelled "Col k",
// and the other automatic labels are renumbered. Sets `modified`.
SheetSpan ColumnsToInsert(const Sheet& sheet, const SheetSelection& selection, CellRef active);
void InsertColumns(Project& project, SheetSpan span);

// InsertRows: as many blank rows as the selection spans, before the active
// row; then the formats of every column are applied again (a column with a
// textual or empty format code becomes "X"). Sets `modified`.
SheetSpan RowsToInsert(const Sheet& sheet, const SheetSelection& selection, CellRef active);
void InsertRows(Project& project, SheetSpan span);

// DeleteColumns and DeleteRows: as many as the selection spans, from its
// first column (row) on, provided the sheet has at least two; the count is 0
// when nothing is deleted. `modified` is set whenever the selection spans at
// least one, deleted or not.
struct DeletePlan
{
    SheetSpan span;
    bool marksModified = false;
    bool operator==(const DeletePlan&) const = default;
};
DeletePlan ColumnsToDelete(const Sheet& sheet, const SheetSelection& selection);
DeletePlan RowsToDelete(const Sheet& sheet, const SheetSelection& selection);
// Both return what they removed (the columns with their specs; the rows as a
// block made by Sheet::copyBlock), so that the deletion can be undone.
Sheet DeleteColumns(Project& project, const DeletePlan& plan);
Sheet DeleteRows(Project& project, const DeletePlan& plan);

// ClearBlock (the Delete key): the data rows of the selection, or every row
// when its row bounds are not data rows; its columns, or every column. The
// header rows are never cleared.
CellBlock ClearBlockArea(const Sheet& sheet, const SheetSelection& selection);
// Removes the text, formula and formatting of every cell of the block and
// makes them text cells (FormatBlockAsText). Sets `modified` when a cell held
// text. Returns the formula cells elsewhere whose value changed.
std::vector<CellRef> ClearBlock(Project& project, const CellBlock& block);

// Moves the cells of `source` (texts, formulas, text cells) so that its
// top-left cell lands on (row, column); the cells it leaves are blanked.
// Refused (false) when the block would not fit in the sheet. Sets
// `modified`; `changed` receives the formula cells whose value changed.
bool MoveBlock(Project& project, const CellBlock& source, int row, int column,
               std::vector<CellRef>& changed);

// The type list's commit: SetColumnType, then RelabelColumns.
void CommitColumnType(Project& project, int column, int typeIndex);

// The label editor's commit: the first 8 characters of `text` (UTF-8) become the
// column's label when they differ from it, which sets `modified`. No
// relabelling follows. False when the label stayed as it was.
bool CommitColumnLabel(Project& project, int column, std::string_view text);

// Labels keep at most this many characters.
inline constexpr std::size_t kMaxLabelLength = 8;

// The first `count` characters of a UTF-8 text (all of it when it is shorter).
std::string_view FirstCharacters(std::string_view text, std::size_t count);

} // namespace brevol
