/*
 * Tests the sheet-editing operations: Ctrl+arrow movement over runs of filled or blank cells,
 * inserting and deleting columns and rows, clearing and moving blocks, and committing column types
 * and labels. Planning functions (ColumnsToInsert, RowsToDelete, ClearBlockArea and the like) turn
 * a selection into a span, plan or block. Each plan is checked first and then passed to the
 * function that applies it. Afterwards the tests inspect cell text and kind, formulas, column
 * metadata and the project's modified flag. A SheetSelection lists column, row, column, row, while
 * a CellBlock lists row, column, row, column.
 */
#include "project/SheetEditing.h"

#include "common/TestProject.h"
#include "project/ProjectOperations.h"
#include "project/SheetFormulas.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

// A column whose rows 1 … 5 and 11 hold text and 6 … 10 are blank, with or
// without text in row 12, in a sheet of `rows` rows.
Sheet RunsColumn(int rows, bool row12Filled)
{
    // The sheet takes rows first, then columns; only column 2 gets text.
    Sheet sheet(rows, 3);
    for (int r : {1, 2, 3, 4, 5, 11}) {
        sheet.setCellText(r, 2, "v");
    }
    if (row12Filled) {
        sheet.setCellText(12, 2, "v");
    }
    return sheet;
}

// FindRunEnd looks at the neighbouring cell in the key's direction and returns the last cell of
// the run of filled or blank cells that starts there. It returns a row for Up and Down and a
// column for Left and Right. For example, from row 5 the neighbour at row 6 is blank, so the
// result is 10, the last blank; from row 11 the blanks run to the sheet's edge at row 20.
TEST(FindRunEnd, LandsAtTheEndOfTheNextRun)
{
    struct Case
    {
        int rows;
        bool row12Filled;
        ArrowKey key;
        CellRef from;
        int end;
    };
    // When no neighbouring cell lies in the key's direction, the start position comes back
    // unchanged.
    const Case cases[] = {
        {20, false, ArrowKey::Down, {2, 2}, 5},   // from a filled cell: end of its run
        {20, false, ArrowKey::Down, {5, 2}, 10},  // next to a blank: the last blank
        {20, false, ArrowKey::Down, {10, 2}, 11}, // row 12 blank: the run is row 11 alone
        {11, false, ArrowKey::Down, {10, 2}, 11}, // row 11 is the last row
        {20, true, ArrowKey::Down, {10, 2}, 12},  // the run starting at row 11
        {20, false, ArrowKey::Down, {11, 2}, 20}, // blanks to the edge
        {20, false, ArrowKey::Up, {10, 2}, 6},
        {20, false, ArrowKey::Up, {1, 2}, 1},    // at the edge: stays
        {20, false, ArrowKey::Right, {1, 3}, 3}, // in the last column: stays
        {20, false, ArrowKey::Left, {1, 3}, 2},
        {20, false, ArrowKey::Right, {1, 1}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindRunEnd(RunsColumn(c.rows, c.row12Filled), c.key, c.from), c.end)
            << "row " << c.from.row << " column " << c.from.column;
    }
}

// A single space counts as filled, so the run from row 2 continues through row 3 to row 4.
TEST(FindRunEnd, CountsASpaceAsFilled)
{
    Sheet sheet(6, 1);
    sheet.setCellText(2, 1, "x");
    sheet.setCellText(3, 1, " ");
    sheet.setCellText(4, 1, "y");
    EXPECT_EQ(FindRunEnd(sheet, ArrowKey::Down, {2, 1}), 4);
    // A sheet with no rows or columns returns the starting row.
    EXPECT_EQ(FindRunEnd(Sheet(0, 0), ArrowKey::Down, {1, 1}), 1);
}

// The third argument asks to extend the selection and the fourth says a block is being selected;
// either one keeps the active cell where it is and moves a selection edge instead.
TEST(CtrlArrow, MovesTheActiveCellOrTheSelectionsEdge)
{
    const Sheet sheet = RunsColumn(20, false);
    // Ctrl+Shift+Down with rows 2 … 3 selected and the active cell in row 2.
    const CtrlArrowMove extended =
        CtrlArrow(sheet, ArrowKey::Down, true, false, {2, 2}, SheetSelection{2, 2, 2, 3});
    EXPECT_FALSE(extended.movesActiveCell);
    EXPECT_EQ(extended.selection, (SheetSelection{2, 2, 2, 5}));
    EXPECT_EQ(extended.active, (CellRef{2, 2}));

    // While a block is being selected, Ctrl alone extends as well.
    EXPECT_FALSE(
        CtrlArrow(sheet, ArrowKey::Down, false, true, {2, 2}, {2, 2, 2, 3}).movesActiveCell);

    // Without extending, the active cell moves and the selection collapses to that single cell.
    const CtrlArrowMove moved =
        CtrlArrow(sheet, ArrowKey::Down, false, false, {2, 2}, SheetSelection{2, 2, 2, 3});
    EXPECT_TRUE(moved.movesActiveCell);
    EXPECT_EQ(moved.active, (CellRef{5, 2}));
    EXPECT_EQ(moved.selection, (SheetSelection{2, 5, 2, 5}));

    // An edge that passes the opposite one: the bounds are put in order.
    EXPECT_EQ(CtrlArrow(sheet, ArrowKey::Up, true, false, {10, 2}, {2, 10, 2, 12}).selection,
              (SheetSelection{2, 6, 2, 12}));
    // Whole columns extend from the sheet's first and last row.
    EXPECT_EQ(CtrlArrow(sheet, ArrowKey::Right, true, false, {1, 2}, {2, kAllRows, 2, kAllRows})
                  .selection,
              (SheetSelection{2, 1, 3, 20}));
}

// Collects column labels in order; columns are numbered from 1.
std::vector<std::string> Labels(const Project& project)
{
    std::vector<std::string> labels;
    for (int c = 1; c <= project.columnCount(); ++c) {
        labels.push_back(project.column(c).label);
    }
    return labels;
}

// Collects column type codes in the same order.
std::vector<std::string> Types(const Project& project)
{
    std::vector<std::string> types;
    for (int c = 1; c <= project.columnCount(); ++c) {
        types.push_back(project.column(c).typeCode);
    }
    return types;
}

// ColumnsToInsert turns selected columns 3 … 4 into span {first 3, count 2}. Old columns 3 … 5
// shift to 5 … 7 with their formats and text, so "F4.1" and "2.5" end up in column 5. The new
// columns get type "X" and Text cells, and every label is renumbered.
TEST(InsertColumns, InsertsBlankSkippedColumnsAndRelabels)
{
    Project project = NewProject();
    project.sheet.setColumnCount(5);
    project.column(3).formatCode = "F4.1";
    project.sheet.setCellText(1, 3, "2.5");
    // Columns 3 … 4 selected, the active cell in column 3.
    const SheetSpan span = ColumnsToInsert(project.sheet, {3, 1, 4, 20}, {1, 3});
    EXPECT_EQ(span, (SheetSpan{3, 2}));
    InsertColumns(project, span);
    EXPECT_TRUE(project.modified);
    EXPECT_EQ(Labels(project), (std::vector<std::string>{"Col 1", "Col 2", "Col 3", "Col 4",
                                                         "Col 5", "Col 6", "Col 7"}));
    EXPECT_EQ(Types(project), (std::vector<std::string>{"", "", "X", "X", "", "", ""}));
    EXPECT_EQ(project.column(5).formatCode, "F4.1");
    EXPECT_EQ(project.sheet.cellText(1, 5), "2.5");
    EXPECT_EQ(project.sheet.cellKind(3), CellKind::Text);

    // A whole-column selection of one column inserts one, at the active column.
    EXPECT_EQ(ColumnsToInsert(project.sheet, {2, kAllRows, 2, kAllRows}, {1, 2}),
              (SheetSpan{2, 1}));
    // A sheet without columns takes new ones at column 1.
    EXPECT_EQ(ColumnsToInsert(Sheet(3, 0), {1, 1, 1, 1}, {1, 0}), (SheetSpan{1, 1}));
}

// Column A moves to B, so the moved formula's A1 becomes B1, and its value stays 4 × 2 = 8.
TEST(InsertColumns, MovesFormulaReferencesWithTheCells)
{
    Project project = test::MakeProject({{"", "", "", {"4"}}, {"", "", "", {}}});
    EnterCellText(project.sheet, 1, 2, "=A1*2");
    InsertColumns(project, {1, 1});
    EXPECT_EQ(project.sheet.formula(1, 3), "=B1*2");
    EXPECT_EQ(project.sheet.cellText(1, 3), "8");
}

// A whole selected row 2 plans span {2, 1}. The new row's cell in the "F4.1" column is a Number
// cell, and the old row 2 moves to row 3.
TEST(InsertRows, AppliesTheFormatsOfEveryColumn)
{
    Project project =
        test::MakeProject({{"R", "", "Resp 1", {"1", "0"}}, {"C", "F4.1", "Cov 1", {"2.5", "3"}}});
    const SheetSpan span = RowsToInsert(project.sheet, {kAllColumns, 2, kAllColumns, 2}, {2, 1});
    EXPECT_EQ(span, (SheetSpan{2, 1}));
    InsertRows(project, span);
    EXPECT_TRUE(project.modified);
    EXPECT_EQ(project.rowCount(), 3);
    EXPECT_EQ(Types(project), (std::vector<std::string>{"X", "C"})); // no format code: "X"
    EXPECT_TRUE(project.sheet.isBlank(2, 1));
    EXPECT_EQ(project.sheet.cellText(3, 2), "3");
    EXPECT_EQ(project.sheet.cellKind(2, 2), CellKind::Number);
}

// Unlike insertion, deletion leaves the remaining labels alone, so "Col 3" keeps its name. The
// removed column comes back as a one-column Sheet that keeps its label.
TEST(DeleteColumns, DeletesWithoutRelabelling)
{
    Project project = NewProject();
    project.sheet.setColumnCount(3);
    project.sheet.setCellText(1, 3, "kept");
    const DeletePlan plan = ColumnsToDelete(project.sheet, {2, kAllRows, 2, kAllRows});
    EXPECT_EQ(plan, (DeletePlan{{2, 1}, true}));
    const Sheet removed = DeleteColumns(project, plan);
    EXPECT_EQ(Labels(project), (std::vector<std::string>{"Col 1", "Col 3"}));
    EXPECT_EQ(project.sheet.cellText(1, 2), "kept");
    EXPECT_EQ(removed.columnCount(), 1);
    EXPECT_EQ(removed.column(1).label, "Col 2");
    EXPECT_TRUE(project.modified);

    // More columns than there are: clipped.
    EXPECT_EQ(ColumnsToDelete(project.sheet, {2, 1, 9, 1}).span, (SheetSpan{2, 1}));
}

// With a single column or row the plan's count is 0, so nothing is removed, yet the project is
// still marked modified.
TEST(DeleteColumnsAndRows, LeaveTheOnlyOneButMarkTheProjectModified)
{
    Project project = test::MakeProject({{"", "", "Col 1", {"a"}}});
    const DeletePlan columns = ColumnsToDelete(project.sheet, {1, kAllRows, 1, kAllRows});
    EXPECT_EQ(columns, (DeletePlan{{1, 0}, true}));
    DeleteColumns(project, columns);
    const DeletePlan rows = RowsToDelete(project.sheet, {kAllColumns, 1, kAllColumns, 1});
    EXPECT_EQ(rows, (DeletePlan{{1, 0}, true}));
    DeleteRows(project, rows);
    EXPECT_EQ(project.columnCount(), 1);
    EXPECT_EQ(project.rowCount(), 1);
    EXPECT_EQ(project.sheet.cellText(1, 1), "a");
    EXPECT_TRUE(project.modified);
}

// Deleting rows 2 … 3 turns A3 into #REF!, which then shows as the cell's value, and shrinks A1:A4
// to A1:A2. The returned sheet holds the two removed rows, with "3" in its row 2.
TEST(DeleteRows, ReturnsTheRowsAndTurnsLostReferencesIntoMarks)
{
    Project project = test::MakeProject({{"", "", "", {"1", "2", "3", "4"}}, {"", "", "", {}}});
    EnterCellText(project.sheet, 1, 2, "=A3+SUM(A1:A4)");
    const DeletePlan plan = RowsToDelete(project.sheet, {1, 2, 1, 3});
    EXPECT_EQ(plan.span, (SheetSpan{2, 2}));
    const Sheet removed = DeleteRows(project, plan);
    EXPECT_EQ(removed.rowCount(), 2);
    EXPECT_EQ(removed.cellText(2, 1), "3");
    EXPECT_EQ(project.sheet.formula(1, 2), "=#REF!+SUM(A1:A2)");
    EXPECT_EQ(project.sheet.cellText(1, 2), "#REF!");
}

// A whole-column selection is narrowed to the 3 data rows. Cleared cells become blank Text cells,
// while the column's label and type stay.
TEST(ClearBlock, EmptiesDataRowsOnlyAndMakesTextCells)
{
    Project project = test::MakeProject(
        {{"R", "I1", "Resp 1", {"1", "0", "1"}}, {"C", "F4.1", "Age", {"2.5", "3", "4"}}});
    // Delete with column 2 wholly selected.
    const CellBlock block = ClearBlockArea(project.sheet, {2, kAllRows, 2, kAllRows});
    EXPECT_EQ(block, (CellBlock{1, 2, 3, 2}));
    ClearBlock(project, block);
    EXPECT_TRUE(project.modified);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_TRUE(project.sheet.isBlank(r, 2));
        EXPECT_EQ(project.sheet.cellKind(r, 2), CellKind::Text);
    }
    EXPECT_EQ(project.column(2).label, "Age");
    EXPECT_EQ(project.column(2).typeCode, "C");
    EXPECT_EQ(project.sheet.cellText(1, 1), "1");
    EXPECT_EQ(project.sheet.cellKind(1, 1), CellKind::Number);

    // Whole rows; clearing blank cells leaves the project unmodified.
    project.modified = false;
    // Whole row 2 covers columns 1 … 2, the sheet's width.
    EXPECT_EQ(ClearBlockArea(project.sheet, {kAllColumns, 2, kAllColumns, 2}),
              (CellBlock{2, 1, 2, 2}));
    // Clearing cells that are already blank does not set modified.
    ClearBlock(project, {1, 2, 3, 2});
    EXPECT_FALSE(project.modified);
}

// MoveBlock takes the target's top row and left column and records in `changed` the formula cells
// whose value changed.
TEST(MoveBlock, MovesCellsAndRefusesBlocksThatWouldNotFit)
{
    Project project = test::MakeProject({{"", "", "", {"1", "2", "", ""}}, {"", "", "", {}}});
    EnterCellText(project.sheet, 1, 2, "=SUM(A1:A4)");
    std::vector<CellRef> changed;
    // Rows 1 … 2 move to rows 3 … 4; the sum over A1:A4 stays 3, so nothing changes.
    EXPECT_TRUE(MoveBlock(project, {1, 1, 2, 1}, 3, 1, changed));
    EXPECT_TRUE(project.sheet.isBlank(1, 1));
    EXPECT_EQ(project.sheet.cellText(4, 1), "2");
    EXPECT_TRUE(changed.empty()); // the sum is the same
    EXPECT_TRUE(MoveBlock(project, {1, 2, 1, 2}, 2, 2, changed));
    EXPECT_EQ(project.sheet.formula(2, 2), "=SUM(A1:A4)");
    // Rows 3 … 4 moved to row 4 would need row 5 in a 4-row sheet, so the move is refused and the
    // cells stay put.
    EXPECT_FALSE(MoveBlock(project, {3, 1, 4, 1}, 4, 1, changed));
    EXPECT_EQ(project.sheet.cellText(4, 1), "2");
}

// Type index 0 writes "R" to column 5 and relabels it "Resp 5"; column 1's type is checked to be
// "R" afterwards as well.
TEST(CommitColumnType, TypesFillsAndRelabels)
{
    Project project = NewProject();
    CommitColumnType(project, 5, 0); // "Response variable" for column 5
    EXPECT_EQ(Types(project)[0], "R");
    EXPECT_EQ(Types(project)[4], "R");
    EXPECT_EQ(project.column(5).label, "Resp 5");
    EXPECT_TRUE(project.modified);
}

// Returns true only when the label really changes, and only then sets modified. Labels are cut to
// 8 characters rather than 8 bytes: "Größe über" keeps "Größe üb", which is longer than 8 bytes in
// UTF-8. A column number past the last column returns false.
TEST(CommitColumnLabel, CutsToEightCharactersAndMarksRealChangesOnly)
{
    Project project = NewProject();
    EXPECT_FALSE(CommitColumnLabel(project, 1, "Col 1"));
    EXPECT_FALSE(project.modified);
    EXPECT_TRUE(CommitColumnLabel(project, 1, "Intercept1"));
    EXPECT_EQ(project.column(1).label, "Intercep");
    EXPECT_TRUE(project.modified);
    EXPECT_TRUE(CommitColumnLabel(project, 2, "Größe über"));
    EXPECT_EQ(project.column(2).label, "Größe üb");
    EXPECT_FALSE(CommitColumnLabel(project, 99, "x"));
}

} // namespace
} // namespace brevol
