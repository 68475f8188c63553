/*
 * Exercises Sheet, a grid of cell texts addressed by 1-based row and column, together with
 * per-column attributes and kinds, row and column insertion and deletion, block copy, paste and
 * clear, cells formatted as text, and the formulas kept beside cells. Positions outside the grid
 * read as blank, and writes to them are ignored. Many checks read a whole column through the
 * Column helper, so blank cells show up as empty slots between bars. Storage checks use
 * allocatedBytes and compact to bound memory.
 */
#include "project/Sheet.h"

#include <gtest/gtest.h>
#include <string>

namespace brevol {
namespace {

// Joins each row's text in the column with a "|" after it; a column of "a", blank, "b" gives
// "a||b|".
std::string Column(const Sheet& sheet, int column)
{
    std::string joined;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        joined += std::string(sheet.cellText(r, column)) + "|";
    }
    return joined;
}

TEST(Sheet, KeepsTextsAsGivenAndTreatsOutsidePositionsAsBlank)
{
    Sheet sheet(3, 2);
    const std::string longText(70000, 'x'); // larger than a storage block
    const std::string mediumText(300, 'm'); // needs a long length prefix
    sheet.setCellText(1, 1, " 1.0 ");
    sheet.setCellText(2, 1, longText);
    sheet.setCellText(3, 1, mediumText);
    // The explicit length of 4 keeps the zero byte inside the text, and the bytes read back
    // unchanged.
    sheet.setCellText(1, 2, std::string("a\0b\xE9", 4));
    EXPECT_EQ(sheet.cellText(1, 1), " 1.0 ");
    EXPECT_EQ(sheet.cellText(2, 1), longText);
    EXPECT_EQ(sheet.cellText(3, 1), mediumText);
    EXPECT_EQ(sheet.cellText(1, 2), std::string("a\0b\xE9", 4));
    EXPECT_TRUE(sheet.isBlank(2, 2));
    // Row 0 and row 4 both lie outside the 3-row sheet, and so does column 3, so they read as
    // empty.
    EXPECT_EQ(sheet.cellText(0, 1), "");
    EXPECT_EQ(sheet.cellText(4, 1), "");
    EXPECT_EQ(sheet.cellText(1, 3), "");
    // A write outside the grid is dropped and does not grow the sheet.
    sheet.setCellText(9, 9, "ignored");
    EXPECT_EQ(sheet.rowCount(), 3);

    sheet.setCellText(2, 1, "");
    EXPECT_TRUE(sheet.isBlank(2, 1));
    sheet.setCellText(1, 2, sheet.cellText(3, 1)); // copying between cells of one sheet
    EXPECT_EQ(sheet.cellText(1, 2), mediumText);
    sheet.setCellText(3, 1, sheet.cellText(3, 1).substr(0, 10)); // from its own storage
    EXPECT_EQ(sheet.cellText(3, 1), std::string(10, 'm'));
}

TEST(Sheet, RepeatedEditsReclaimStorage)
{
    Sheet sheet(1000, 1);
    for (int round = 0; round < 200; ++round) {
        for (int r = 1; r <= 1000; ++r) {
            sheet.setCellText(r, 1, "value-" + std::to_string(round * 1000 + r));
        }
    }
    // Row 1's last write came in round 199: 199*1000 + 1 = 199001.
    EXPECT_EQ(sheet.cellText(1, 1), "value-199001");
    EXPECT_EQ(sheet.cellText(1000, 1), "value-200000");
    // About 200000 writes of texts near 12 bytes each are made, yet allocation stays under 200000
    // bytes, so replaced texts are reclaimed along the way; after compact, about 1000 live texts
    // fit under 24000 bytes.
    EXPECT_LT(sheet.allocatedBytes(), 200'000u);
    sheet.compact();
    EXPECT_LT(sheet.allocatedBytes(), 24'000u);
    EXPECT_EQ(sheet.cellText(500, 1), "value-199500");
}

TEST(Sheet, InsertsAndDeletesRowsAndColumnsWithTheirSpecs)
{
    Sheet sheet(3, 3);
    for (int c = 1; c <= 3; ++c) {
        sheet.column(c).label = "L" + std::to_string(c);
        for (int r = 1; r <= 3; ++r) {
            sheet.setCellText(r, c, std::to_string(r) + std::to_string(c));
        }
    }
    // setCellKind takes a column, a kind and a number of decimals, so column 2 becomes a number
    // column with 2 decimals.
    sheet.setCellKind(2, CellKind::Number, 2);

    sheet.insertRows(2, 2);
    EXPECT_EQ(sheet.rowCount(), 5);
    // Inserting 2 rows at row 2 pushes the old rows 2 and 3 down to 4 and 5; the new rows are
    // blank.
    EXPECT_EQ(Column(sheet, 1), "11|||21|31|");
    sheet.insertRows(6, 1); // after the last row
    // Row 6 is the row after the last of 5, so inserting there appends a row.
    EXPECT_EQ(Column(sheet, 1), "11|||21|31||");
    sheet.deleteRows(2, 2);
    sheet.deleteRows(4, 99); // clipped
    // Deleting rows 2 and 3 removes the two inserted blanks and leaves 4 rows; the count of 99
    // from row 4 is clipped to that single row, leaving 3.
    EXPECT_EQ(Column(sheet, 3), "13|23|33|");

    sheet.insertColumns(2, 1);
    ASSERT_EQ(sheet.columnCount(), 4);
    // The new column gets default attributes and the Text kind, while labels, kinds and decimals
    // move along with their columns.
    EXPECT_EQ(sheet.column(2), ColumnAttributes{});
    EXPECT_EQ(Column(sheet, 2), "|||");
    EXPECT_EQ(sheet.column(3).label, "L2");
    EXPECT_EQ(sheet.cellKind(3), CellKind::Number);
    EXPECT_EQ(sheet.numberDecimals(3), 2);
    EXPECT_EQ(sheet.cellKind(2), CellKind::Text);
    EXPECT_EQ(Column(sheet, 3), "12|22|32|");

    // This removes column 1 and the blank column 2, so the old second column (L2) comes first.
    sheet.deleteColumns(1, 2);
    ASSERT_EQ(sheet.columnCount(), 2);
    EXPECT_EQ(sheet.column(1).label, "L2");
    EXPECT_EQ(Column(sheet, 2), "13|23|33|");

    // Invalid positions change nothing.
    sheet.insertRows(0, 1);
    // With 3 rows, row 4 is the furthest place an insert can go, so row 5 is rejected.
    sheet.insertRows(5, 1);
    sheet.deleteColumns(3, 1);
    sheet.insertColumns(1, 0);
    EXPECT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.columnCount(), 2);
}

TEST(Sheet, SetRowAndColumnCountGrowBlankAndDropAtTheEnd)
{
    Sheet sheet(2, 2);
    sheet.setCellText(2, 2, "x");
    sheet.setRowCount(5);
    sheet.setColumnCount(4);
    EXPECT_EQ(sheet.cellText(2, 2), "x");
    EXPECT_TRUE(sheet.isBlank(5, 4));
    // Rows and columns added by growing stay blank, so the last row and column with data are still
    // 2.
    EXPECT_EQ(sheet.lastRowWithData(), 2);
    EXPECT_EQ(sheet.lastColumnWithData(), 2);
    // widestTextLength gives the longest text length in a column: "x" gives 1 and the new, empty
    // column gives 0.
    EXPECT_EQ(sheet.widestTextLength(2), 1);
    EXPECT_EQ(sheet.widestTextLength(3), 0);
    sheet.setRowCount(1);
    // Shrinking to 1 row drops the "x" in row 2, which leaves no data at all.
    EXPECT_EQ(sheet.lastRowWithData(), 0);
    sheet.setRowCount(2);
    EXPECT_TRUE(sheet.isBlank(2, 2)); // dropped cells do not come back
    sheet.setColumnCount(-1);
    // A negative count leaves 0 columns.
    EXPECT_EQ(sheet.columnCount(), 0);
}

// Blank cells below a column's last text take no room, however large the
// sheet; rows inserted, deleted and copied across that boundary behave as
// anywhere else.
TEST(Sheet, BlankCellsBelowTheLastTextCostNothing)
{
    Sheet sheet(1000000, 1000);
    // A million by a thousand cells, all blank, take under 1 MiB.
    EXPECT_LT(sheet.allocatedBytes(), std::size_t(1) << 20);
    sheet.setCellText(3, 2, "b3");
    sheet.setCellText(1, 1, "a1");
    sheet.setCellText(999999, 1000, "far");
    // Even with a text in the last column's row 999999, allocation stays under 6 MiB.
    EXPECT_LT(sheet.allocatedBytes(), std::size_t(6) << 20);
    EXPECT_EQ(sheet.lastRowWithData(), 999999);
    EXPECT_EQ(sheet.lastColumnWithData(), 1000);

    sheet.insertRows(2, 2); // inside column 2, below column 1's text
    EXPECT_EQ(sheet.cellText(1, 1), "a1");
    EXPECT_EQ(sheet.cellText(5, 2), "b3");
    EXPECT_TRUE(sheet.isBlank(3, 2));
    // The two inserted rows move "far" from row 999999 to 1000001.
    EXPECT_EQ(sheet.cellText(1000001, 1000), "far");
    sheet.deleteRows(4, 3); // across column 2's last text
    // Deleting rows 4 to 6 takes "b3", which sat at row 5 after the insert.
    EXPECT_TRUE(sheet.isBlank(4, 2));
    EXPECT_TRUE(sheet.isBlank(5, 2));
    EXPECT_EQ(sheet.cellText(999998, 1000), "far");
    // The count is 1000000 + 2 - 3 = 999999.
    EXPECT_EQ(sheet.rowCount(), 999999);

    // copyBlock takes top, left, bottom and right, and returns a new Sheet of 10 rows by 3
    // columns.
    const Sheet block = sheet.copyBlock(1, 1, 10, 3);
    EXPECT_EQ(block.rowCount(), 10);
    EXPECT_EQ(block.cellText(1, 1), "a1");
    EXPECT_TRUE(block.isBlank(10, 3));
    sheet.setCellText(999998, 1000, "");
    sheet.setCellText(1, 1, "");
    sheet.compact();
    // The only texts left were "far" and "a1"; once both are cleared, no row holds data.
    EXPECT_EQ(sheet.lastRowWithData(), 0);
    EXPECT_LT(sheet.allocatedBytes(), std::size_t(1) << 20);
    sheet.setRowCount(2);
    sheet.setRowCount(10);
    // The clear reaches column 1000 and the 10 rows left after shrinking to 2 and growing back.
    sheet.clearBlock(1, 1, 10, 1000);
    EXPECT_TRUE(sheet.isBlank(9, 999));
}

TEST(Sheet, NumberCellsHaveTheUnroundedValueWithinTheLimits)
{
    Sheet sheet(7, 2);
    // Column 1 becomes a number column with 2 decimals, while column 2 stays Text.
    sheet.setCellKind(1, CellKind::Number, 2);
    const char* texts[] = {"1.005",           " 3 ",          "abc",          "99999999999999",
                           "100000000000000", "-99999999999", "-100000000000"};
    for (int r = 1; r <= 7; ++r) {
        sheet.setCellText(r, 1, texts[r - 1]);
        sheet.setCellText(r, 2, texts[r - 1]);
    }
    EXPECT_DOUBLE_EQ(*sheet.cellValue(1, 1), 1.005);
    // cellValue keeps the unrounded 1.005, and cellText keeps the typed text; only displayText
    // rounds to the column's 2 decimals, giving "1.01".
    EXPECT_EQ(sheet.displayText(1, 1), "1.01");
    EXPECT_EQ(sheet.cellText(1, 1), "1.005");
    // Surrounding spaces are accepted: " 3 " shows as "3.00".
    EXPECT_EQ(sheet.displayText(2, 1), "3.00");
    EXPECT_FALSE(sheet.cellValue(3, 1));
    EXPECT_EQ(sheet.displayText(3, 1), "abc");
    EXPECT_TRUE(sheet.cellValue(4, 1));
    // Fourteen nines pass, but 100000000000000 does not.
    EXPECT_FALSE(sheet.cellValue(5, 1));
    EXPECT_TRUE(sheet.cellValue(6, 1));
    // On the negative side, -99999999999 passes and -100000000000 is refused.
    EXPECT_FALSE(sheet.cellValue(7, 1));
    EXPECT_FALSE(sheet.cellValue(1, 2)); // text cells have no value
    EXPECT_EQ(sheet.displayText(1, 2), "1.005");
}

TEST(Sheet, NumberColumnsAcceptOnlyNumbersWithinTheLimits)
{
    Sheet sheet(1, 2);
    sheet.setCellKind(1, CellKind::Number, 0);
    struct Case
    {
        const char* text;
        bool accepted;
    };
    // Blank entries and entries starting with "=" pass in the number column, while "1,5" and
    // values past the limits (1e14, -1e11) are refused; the text column in column 2 accepts every
    // case.
    const Case cases[] = {{"", true},
                          {"  ", true},
                          {"12", true},
                          {"-1.5e3", true},
                          {"abc", false},
                          {"1,5", false},
                          {"99999999999999", true},
                          {"1e14", false},
                          {"-99999999999", true},
                          {"-1e11", false},
                          {"=A1*2", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(sheet.acceptsEntry(1, 1, c.text), c.accepted) << c.text;
        EXPECT_TRUE(sheet.acceptsEntry(1, 2, c.text)) << c.text;
    }
}

TEST(Sheet, ClearBlockIsClippedToTheSheet)
{
    Sheet sheet(3, 3);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            sheet.setCellText(r, c, "v");
        }
    }
    // The block is clipped to rows 2 to 3 and columns 2 to 3, so column 1 is untouched and column
    // 3 keeps only row 1.
    sheet.clearBlock(2, 2, 99, 99);
    EXPECT_EQ(Column(sheet, 1), "v|v|v|");
    EXPECT_EQ(Column(sheet, 3), "v|||");
}

TEST(Sheet, CopiesAreIndependent)
{
    Sheet sheet(2, 1);
    sheet.setCellText(1, 1, "a");
    // Copy construction gives a sheet whose later writes never reach the original.
    Sheet copy = sheet;
    copy.setCellText(1, 1, "b");
    copy.setCellText(2, 1, "c");
    EXPECT_EQ(sheet.cellText(1, 1), "a");
    EXPECT_TRUE(sheet.isBlank(2, 1));
    EXPECT_EQ(copy.cellText(1, 1), "b");
}

TEST(Sheet, FormulasLiveBesideTheirCellsAndMoveWithThem)
{
    Sheet sheet(4, 3);
    sheet.setCellText(2, 2, "7");
    sheet.setFormula(2, 2, "=A1+1");
    sheet.setFormula(4, 3, "=2*3");
    EXPECT_EQ(sheet.formula(2, 2), "=A1+1");
    EXPECT_EQ(sheet.cellText(2, 2), "7"); // the value stays until it is written
    // setFormulaValue writes the shown text of a cell that already has a formula.
    sheet.setFormulaValue(2, 2, "8");
    EXPECT_EQ(sheet.cellText(2, 2), "8");
    EXPECT_TRUE(sheet.hasFormula(2, 2));
    sheet.setFormulaValue(1, 1, "9"); // not a formula cell: left alone
    EXPECT_TRUE(sheet.isBlank(1, 1));

    sheet.insertRows(1, 2);
    sheet.insertColumns(1, 1);
    // Inserting 2 rows and 1 column moves (2,2) to (4,3) and (4,3) to (6,4), and each formula
    // moves with its cell.
    EXPECT_EQ(sheet.formulas(), (std::vector<Sheet::CellFormula>{{4, 3, "=A1+1"}, {6, 4, "=2*3"}}));
    // Rows 5 and 6 go, and with them the formula at (6,4).
    sheet.deleteRows(5, 2); // takes the second formula with its row
    EXPECT_EQ(sheet.formulaCount(), 1u);
    sheet.deleteRows(1, 1);
    // Deleting row 1 moves the remaining formula from (4,3) to (3,3), and its value "8" moves with
    // it.
    EXPECT_EQ(sheet.formula(3, 3), "=A1+1");
    EXPECT_EQ(sheet.cellText(3, 3), "8");

    sheet.setCellText(3, 3, "typed"); // a typed text replaces the formula
    EXPECT_FALSE(sheet.hasFormula(3, 3));
    sheet.setFormula(1, 1, "=1");
    sheet.clearBlock(1, 1, 1, 1);
    EXPECT_EQ(sheet.formulaCount(), 0u);
    sheet.setFormula(3, 1, "=1");
    sheet.setRowCount(2);
    // Shrinking to 2 rows drops row 3 and the formula on it.
    EXPECT_EQ(sheet.formulaCount(), 0u);
}

TEST(Sheet, BlocksFormattedAsTextAreTextCellsUntilTheColumnKindIsSetAgain)
{
    Sheet sheet(6, 2);
    sheet.setCellKind(1, CellKind::Number, 1);
    for (int r = 1; r <= 6; ++r) {
        sheet.setCellText(r, 1, "2.25");
    }
    // formatBlockAsText takes top, left, bottom and right and marks those cells as text; the
    // column kind stays Number, and cellKind(row, column) reports each cell's own kind.
    sheet.formatBlockAsText(2, 1, 3, 2);
    EXPECT_EQ(sheet.cellKind(1), CellKind::Number);
    EXPECT_EQ(sheet.cellKind(1, 1), CellKind::Number);
    EXPECT_EQ(sheet.cellKind(2, 1), CellKind::Text);
    // A number cell rounds 2.25 to the column's 1 decimal, giving "2.3", while a text cell shows
    // it unchanged and has no value.
    EXPECT_EQ(sheet.displayText(1, 1), "2.3");
    EXPECT_EQ(sheet.displayText(2, 1), "2.25");
    EXPECT_FALSE(sheet.cellValue(3, 1));
    EXPECT_TRUE(sheet.acceptsEntry(2, 1, "abc"));
    // A text-formatted cell accepts "abc", but row 4 is still a number cell and refuses it.
    EXPECT_FALSE(sheet.acceptsEntry(4, 1, "abc"));

    sheet.insertRows(3, 2); // splits the text rows around the new ones
    EXPECT_EQ(sheet.cellKind(2, 1), CellKind::Text);
    // The text rows were 2 and 3: row 2 stays, the old row 3 moves to 5, and the inserted rows 3
    // and 4 take the column's Number kind.
    EXPECT_EQ(sheet.cellKind(3, 1), CellKind::Number);
    EXPECT_EQ(sheet.cellKind(5, 1), CellKind::Text);
    sheet.deleteRows(2, 3);
    // Deleting rows 2 to 4 slides the old row 5 (text) up to row 2 and the old row 6 (number) up
    // to row 3.
    EXPECT_EQ(sheet.cellKind(2, 1), CellKind::Text);
    EXPECT_EQ(sheet.cellKind(3, 1), CellKind::Number);

    const Sheet::ColumnFormat saved = sheet.columnFormat(1);
    sheet.setCellKind(1, CellKind::Number, 1);
    // Setting the column kind again clears the marks on its text cells, while setColumnFormat
    // restores the saved marks.
    EXPECT_EQ(sheet.cellKind(2, 1), CellKind::Number);
    sheet.setColumnFormat(1, saved);
    EXPECT_EQ(sheet.cellKind(2, 1), CellKind::Text);
}

TEST(Sheet, CopiedBlocksPasteBackTextsFormulasAndTextCells)
{
    Sheet sheet(4, 3);
    sheet.setCellKind(2, CellKind::Number, 0);
    sheet.setCellText(2, 2, "5");
    sheet.setCellText(3, 2, "6");
    sheet.setFormula(3, 2, "=B2+1");
    sheet.setCellText(2, 3, "x");
    sheet.formatBlockAsText(2, 2, 2, 2);

    const Sheet block = sheet.copyBlock(2, 2, 3, 9); // clipped to the sheet
    ASSERT_EQ(block.rowCount(), 2);
    ASSERT_EQ(block.columnCount(), 2);
    EXPECT_EQ(block.formula(2, 1), "=B2+1");
    // The block's (1,1) is the sheet's (2,2), which was formatted as text; its (2,1) keeps the
    // column's Number kind.
    EXPECT_EQ(block.cellKind(1, 1), CellKind::Text);
    EXPECT_EQ(block.cellKind(2, 1), CellKind::Number);

    sheet.clearBlock(1, 1, 4, 3);
    sheet.setCellKind(2, CellKind::Number, 0);
    // pasteBlock puts the block's texts, formulas and text marks with its top-left cell at (2,2).
    sheet.pasteBlock(2, 2, block);
    EXPECT_EQ(Column(sheet, 2), "|5|6||");
    EXPECT_EQ(Column(sheet, 3), "|x|||");
    EXPECT_EQ(sheet.formula(3, 2), "=B2+1");
    EXPECT_EQ(sheet.cellKind(2, 2), CellKind::Text);
    EXPECT_EQ(sheet.cellKind(3, 2), CellKind::Number);
    sheet.pasteBlock(4, 3, block); // what falls outside is left out
    // In a 4 by 3 sheet, only the block's (1,1) fits at (4,3).
    EXPECT_EQ(sheet.cellText(4, 3), "5");
    // A top row of 3 below a bottom row of 2 gives an empty block.
    EXPECT_TRUE(sheet.copyBlock(3, 3, 2, 2).rowCount() == 0);
}

TEST(Sheet, TakenColumnsGoBackWithEverythingTheyHeld)
{
    Sheet sheet(2, 4);
    for (int c = 1; c <= 4; ++c) {
        sheet.column(c).label = "L" + std::to_string(c);
        sheet.setCellText(1, c, std::to_string(c));
    }
    sheet.setCellKind(3, CellKind::Number, 2);
    sheet.setFormula(1, 3, "=1+2");
    // takeColumns moves columns 2 and 3 out with their labels, kinds and formulas, and the rest
    // close up, so L4 becomes column 2.
    Sheet taken = sheet.takeColumns(2, 2);
    EXPECT_EQ(sheet.columnCount(), 2);
    EXPECT_EQ(sheet.column(2).label, "L4");
    ASSERT_EQ(taken.columnCount(), 2);
    EXPECT_EQ(taken.rowCount(), 2);
    sheet.insertRows(1, 1); // the sheet moved on: the columns are padded to it
    sheet.putColumns(2, std::move(taken));
    ASSERT_EQ(sheet.columnCount(), 4);
    EXPECT_EQ(sheet.column(3).label, "L3");
    EXPECT_EQ(sheet.cellKind(3), CellKind::Number);
    EXPECT_EQ(sheet.formula(1, 3), "=1+2");
    // The taken columns keep their own rows, so "2" stays at row 1 and is padded to 3 rows, while
    // the insertion moved column 4's "4" down to row 2.
    EXPECT_EQ(Column(sheet, 2), "2|||");
    EXPECT_EQ(Column(sheet, 4), "|4||");
}

} // namespace
} // namespace brevol
