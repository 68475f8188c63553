/*
 * Turns cursor keys and edit commands into results on a Project's sheet. Planning functions read
 * only the sheet and a selection and return a move, span, plan or block; the matching Project
 * functions then apply it. Every row or column insert or delete changes the sheet first, then
 * calls ShiftSheetFormulas with the signed count, then RecalculateAllFormulas, so formulas follow
 * the moved cells before values are recomputed. Block edits instead call RecalculateFormulas with
 * just the blocks they touched. Row and column labels go through RelabelColumns after column
 * changes.
 */
#include "project/SheetEditing.h"

#include "project/ProjectOperations.h"
#include "project/SheetFormulas.h"

#include <algorithm>

namespace brevol {

namespace {

// Which axis an arrow key moves along, and whether towards higher (+1) or lower (-1) numbers.
struct Direction
{
    bool vertical;
    int step;
};

Direction DirectionOf(ArrowKey key)
{
    switch (key) {
    case ArrowKey::Up:
        return {true, -1};
    case ArrowKey::Down:
        return {true, 1};
    case ArrowKey::Left:
        return {false, -1};
    case ArrowKey::Right:
        break;
    }
    return {false, 1};
}

// A selection's bounds as data rows and columns, "all" and header places
// read as the sheet's first and last.
SheetSelection DataBounds(const Sheet& sheet, const SheetSelection& selection)
{
    // A bound below 1 on either end stands for the header or "all", so the whole axis is taken: a
    // selection of rows 0 … 0 becomes 1 … rowCount.
    SheetSelection bounds = selection;
    if (bounds.firstRow < 1 || bounds.lastRow < 1) {
        bounds.firstRow = 1;
        bounds.lastRow = sheet.rowCount();
    }
    if (bounds.firstColumn < 1 || bounds.lastColumn < 1) {
        bounds.firstColumn = 1;
        bounds.lastColumn = sheet.columnCount();
    }
    return bounds;
}

} // namespace

int FindRunEnd(const Sheet& sheet, ArrowKey key, CellRef active)
{
    const Direction d = DirectionOf(key);
    // Moving back always ends at 1; moving forward ends at the last row or column. The limit is 0
    // only for an empty sheet, and then the cursor stays where it is.
    const int limit = d.step < 0 ? 1 : (d.vertical ? sheet.rowCount() : sheet.columnCount());
    int p = d.vertical ? active.row : active.column;
    if (limit < 1) {
        return p;
    }
    const auto blank = [&](int q) {
        return d.vertical ? sheet.isBlank(q, active.column) : sheet.isBlank(active.row, q);
    };
    // The run is judged from the neighbouring cell, so a cell at the edge of a run still jumps to
    // the next one. At the limit itself the loop below sees only that cell and returns the limit.
    if (p != limit) {
        p += d.step;
    }
    const bool startBlank = blank(p);
    // Walks on until the blankness changes and stops on the cell before. With text in rows 3 … 5
    // and the cursor on row 3, Down starts at 4 and finds row 6 blank, so it returns 5. From blank
    // row 1 it starts at 2, finds row 3 filled and returns 2.
    for (int q = p; d.step > 0 ? q <= limit : q >= limit; q += d.step) {
        if (blank(q) != startBlank) {
            return q - d.step;
        }
    }
    return limit;
}

CtrlArrowMove CtrlArrow(const Sheet& sheet, ArrowKey key, bool shift, bool selectingBlock,
                        CellRef active, const SheetSelection& selection)
{
    const int end = FindRunEnd(sheet, key, active);
    CtrlArrowMove move;
    move.active = active;
    // A plain Ctrl+arrow moves the active cell and collapses the selection onto it. With Shift, or
    // while selecting a block, the active cell stays put and only the selection edge on the key's
    // side goes to the run end.
    move.movesActiveCell = !shift && !selectingBlock;
    if (move.movesActiveCell) {
        (DirectionOf(key).vertical ? move.active.row : move.active.column) = end;
        move.selection = {move.active.column, move.active.row, move.active.column, move.active.row};
        return move;
    }
    SheetSelection& s = move.selection = DataBounds(sheet, selection);
    switch (key) {
    case ArrowKey::Up:
        s.firstRow = end;
        break;
    case ArrowKey::Down:
        s.lastRow = end;
        break;
    case ArrowKey::Left:
        s.firstColumn = end;
        break;
    case ArrowKey::Right:
        s.lastColumn = end;
        break;
    }
    // The new edge can pass the opposite one, as when Up runs past firstRow from a low active
    // cell, so the bounds are swapped back into order.
    if (s.firstRow > s.lastRow) {
        std::swap(s.firstRow, s.lastRow);
    }
    if (s.firstColumn > s.lastColumn) {
        std::swap(s.firstColumn, s.lastColumn);
    }
    return move;
}

SheetSpan ColumnsToInsert(const Sheet& sheet, const SheetSelection& selection, CellRef active)
{
    // The insert point is the active cell's column, clamped to 1 … columnCount + 1 so inserting
    // after the last column works. The count is the number of selected columns, never negative.
    return SheetSpan{std::clamp(active.column, 1, sheet.columnCount() + 1),
                     std::max(SpannedColumns(selection), 0)};
}

void InsertColumns(Project& project, SheetSpan span)
{
    // The project counts as modified even when nothing is inserted.
    project.modified = true;
    if (span.count <= 0) {
        return;
    }
    project.sheet.insertColumns(span.first, span.count);
    for (int k = span.first; k < span.first + span.count; ++k) {
        // New columns come in as blank text columns with empty attributes, so each one gets its
        // formats before the columns are relabelled.
        ApplyColumnFormats(project, k);
    }
    RelabelColumns(project);
    ShiftSheetFormulas(project.sheet, SheetAxis::Columns, span.first, span.count);
    RecalculateAllFormulas(project.sheet);
}

SheetSpan RowsToInsert(const Sheet& sheet, const SheetSelection& selection, CellRef active)
{
    return SheetSpan{std::clamp(active.row, 1, sheet.rowCount() + 1),
                     std::max(SpannedRows(selection), 0)};
}

void InsertRows(Project& project, SheetSpan span)
{
    if (span.count > 0) {
        project.sheet.insertRows(span.first, span.count);
        ShiftSheetFormulas(project.sheet, SheetAxis::Rows, span.first, span.count);
        RecalculateAllFormulas(project.sheet);
    }
    // Formats are applied to all columns, and the project marked modified, even when no rows are
    // inserted.
    ApplyAllColumnFormats(project);
    project.modified = true;
}

DeletePlan ColumnsToDelete(const Sheet& sheet, const SheetSelection& selection)
{
    DeletePlan plan;
    const int n = SpannedColumns(selection);
    // A selection of at least one column marks the project modified even when no span follows, as
    // on a one-column sheet. A span is made only when at least two columns exist. Its count is cut
    // to the columns from first to the end: with 5 columns, first 4 and 3 selected, it deletes 2.
    plan.marksModified = n >= 1;
    const int first = selection.firstColumn;
    if (sheet.columnCount() >= 2 && n >= 1 && first >= 1 && first <= sheet.columnCount()) {
        plan.span = SheetSpan{first, std::min(n, sheet.columnCount() - first + 1)};
    }
    return plan;
}

DeletePlan RowsToDelete(const Sheet& sheet, const SheetSelection& selection)
{
    DeletePlan plan;
    const int n = SpannedRows(selection);
    plan.marksModified = n >= 1;
    const int first = selection.firstRow;
    if (sheet.rowCount() >= 2 && n >= 1 && first >= 1 && first <= sheet.rowCount()) {
        plan.span = SheetSpan{first, std::min(n, sheet.rowCount() - first + 1)};
    }
    return plan;
}

Sheet DeleteColumns(Project& project, const DeletePlan& plan)
{
    Sheet removed;
    // With no span the returned sheet is default-constructed and holds no columns.
    if (plan.span.count > 0) {
        removed = project.sheet.takeColumns(plan.span.first, plan.span.count);
        ShiftSheetFormulas(project.sheet, SheetAxis::Columns, plan.span.first, -plan.span.count);
        RecalculateAllFormulas(project.sheet);
    }
    if (plan.marksModified) {
        project.modified = true;
    }
    return removed;
}

Sheet DeleteRows(Project& project, const DeletePlan& plan)
{
    Sheet removed;
    if (plan.span.count > 0) {
        const int last = plan.span.first + plan.span.count - 1;
        // The full-width rows are copied before deletion, so the caller gets back their texts,
        // formulas and text cells.
        removed = project.sheet.copyBlock(plan.span.first, 1, last, project.columnCount());
        project.sheet.deleteRows(plan.span.first, plan.span.count);
        ShiftSheetFormulas(project.sheet, SheetAxis::Rows, plan.span.first, -plan.span.count);
        RecalculateAllFormulas(project.sheet);
    }
    if (plan.marksModified) {
        project.modified = true;
    }
    return removed;
}

CellBlock ClearBlockArea(const Sheet& sheet, const SheetSelection& selection)
{
    CellBlock block;
    // As in DataBounds, a header or "all" bound covers the sheet's whole axis.
    const bool dataRows = selection.firstRow >= 1 && selection.lastRow >= 1;
    block.row1 = dataRows ? selection.firstRow : 1;
    block.row2 = dataRows ? selection.lastRow : sheet.rowCount();
    const bool dataColumns = selection.firstColumn >= 1 && selection.lastColumn >= 1;
    block.column1 = dataColumns ? selection.firstColumn : 1;
    block.column2 = dataColumns ? selection.lastColumn : sheet.columnCount();
    return block;
}

std::vector<CellRef> ClearBlock(Project& project, const CellBlock& block)
{
    Sheet& sheet = project.sheet;
    // Checked before clearing, which would erase the evidence: only a block that held text marks
    // the project modified. The outer loop stops at the first non-blank cell.
    bool heldText = false;
    for (int c = std::max(block.column1, 1);
         c <= std::min(block.column2, sheet.columnCount()) && !heldText; ++c) {
        for (int r = std::max(block.row1, 1); r <= std::min(block.row2, sheet.rowCount()); ++r) {
            if (!sheet.isBlank(r, c)) {
                heldText = true;
                break;
            }
        }
    }
    sheet.clearBlock(block.row1, block.column1, block.row2, block.column2);
    // Cleared cells also become text cells, dropping any number formatting inside the block.
    sheet.formatBlockAsText(block.row1, block.column1, block.row2, block.column2);
    if (heldText) {
        project.modified = true;
    }
    return RecalculateFormulas(sheet, {block});
}

bool MoveBlock(Project& project, const CellBlock& source, int row, int column,
               std::vector<CellRef>& changed)
{
    Sheet& sheet = project.sheet;
    const int rows = source.row2 - source.row1 + 1;
    const int columns = source.column2 - source.column1 + 1;
    // The source must lie inside the sheet, and the whole target must fit, so the last allowed top
    // row is rowCount - rows + 1.
    if (source.row1 < 1 || source.column1 < 1 || source.row2 > sheet.rowCount() ||
        source.column2 > sheet.columnCount() || row < 1 || column < 1 ||
        row > sheet.rowCount() - rows + 1 || column > sheet.columnCount() - columns + 1) {
        return false;
    }
    // Copied before clearing because source and target may overlap; clearing after pasting would
    // blank the overlapping target cells.
    const Sheet block = sheet.copyBlock(source.row1, source.column1, source.row2, source.column2);
    sheet.clearBlock(source.row1, source.column1, source.row2, source.column2);
    sheet.pasteBlock(row, column, block);
    project.modified = true;
    const CellBlock target{row, column, row + rows - 1, column + columns - 1};
    // Both areas are recalculated: formulas reading the emptied source and those reading the new
    // target. On failure `changed` is left as it was.
    changed = RecalculateFormulas(sheet, {source, target});
    return true;
}

void CommitColumnType(Project& project, int column, int typeIndex)
{
    SetColumnType(project, column, typeIndex);
    // Relabelled after the type is set.
    RelabelColumns(project);
}

std::string_view FirstCharacters(std::string_view text, std::size_t count)
{
    // Characters, not bytes: the windows hand over UTF-8, whose continuation
    // bytes (10xxxxxx) belong to the character before them.
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size(); ++end) {
        // Only lead bytes are counted, thanks to short-circuit evaluation. The loop stops on the
        // lead byte of character count + 1. For "héllo" with count 2, it stops at byte 3 and
        // returns "hé". A count of 0 returns an empty view.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && characters++ == count) {
            break;
        }
    }
    return text.substr(0, end);
}

bool CommitColumnLabel(Project& project, int column, std::string_view text)
{
    if (column < 1 || column > project.columnCount()) {
        return false;
    }
    const std::string_view label = FirstCharacters(text, kMaxLabelLength);
    // The cut label is what gets compared, so a longer text whose first kMaxLabelLength characters
    // match the current label changes nothing and returns false.
    if (project.column(column).label == label) {
        return false;
    }
    project.column(column).label = std::string(label);
    project.modified = true;
    return true;
}

} // namespace brevol
