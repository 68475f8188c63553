/*
 * Tests the formula layer that sits over Sheet. EnterCellText stores a typed text or formula and
 * returns the cells whose shown text changed, in the order they were recalculated. Cycles and
 * references that point outside the sheet show as marker texts instead of values.
 * ShiftSheetFormulas and RestoreFormulas keep formula references in step with rows that are
 * inserted or deleted. SetCellContent and CellContentAt carry a cell's text and its formula as
 * separate parts.
 */
#include "project/SheetFormulas.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

// Turns a braced list into the vector the formula functions return, so EXPECT_EQ can compare with
// it; Cells({}) is the empty result.
std::vector<CellRef> Cells(std::initializer_list<CellRef> cells)
{
    return cells;
}

TEST(EnterCellText, MakesFormulasAndRecalculatesWhatReadsTheCell)
{
    Sheet sheet(4, 2);
    EnterCellText(sheet, 1, 1, "2");
    // A1 holds 2, so A2 = 2*10 = 20, and the returned list names the one cell whose text changed.
    EXPECT_EQ(EnterCellText(sheet, 2, 1, "=A1*10"), Cells({{2, 1}}));
    EXPECT_EQ(sheet.cellText(2, 1), "20");
    EXPECT_EQ(sheet.formula(2, 1), "=A1*10");
    // A3 reads A2 (20) and A1 (2), giving 22.
    EXPECT_EQ(EnterCellText(sheet, 3, 1, "=A2+A1"), Cells({{3, 1}}));
    EXPECT_EQ(sheet.cellText(3, 1), "22");

    // A change runs through the chain, in order.
    EXPECT_EQ(EnterCellText(sheet, 1, 1, "3"), Cells({{1, 1}, {2, 1}, {3, 1}}));
    // With A1 = 3, A2 = 3*10 = 30 and A3 = 30+3 = 33.
    EXPECT_EQ(sheet.cellText(2, 1), "30");
    EXPECT_EQ(sheet.cellText(3, 1), "33");

    // A formula's value that stays the same changes nothing further.
    EXPECT_EQ(EnterCellText(sheet, 1, 2, "x"), Cells({{1, 2}}));
    // B1 already holds "x", so entering it again changes no text and returns an empty list.
    EXPECT_EQ(EnterCellText(sheet, 1, 2, "x"), Cells({}));

    // Typing a plain text over a formula removes it.
    EnterCellText(sheet, 2, 1, "5");
    EXPECT_FALSE(sheet.hasFormula(2, 1));
    // A3 now adds the plain 5 in A2 to A1's 3, giving 8.
    EXPECT_EQ(sheet.cellText(3, 1), "8");
}

TEST(RecalculateFormulas, MarksEveryFormulaOfACycle)
{
    Sheet sheet(3, 2);
    EnterCellText(sheet, 1, 1, "=B1+1");
    // B1 is blank and counts as 0 here, so A1 = 0+1 = 1.
    EXPECT_EQ(sheet.cellText(1, 1), "1");
    EnterCellText(sheet, 2, 1, "=A1*2"); // reads the cycle below once it is made
    EnterCellText(sheet, 1, 2, "=A1+1");
    // B1 now reads A1 while A1 reads B1, which closes a cycle; A2 sits outside the cycle but reads
    // it, so it is marked as well.
    EXPECT_EQ(sheet.cellText(1, 1), "#CYCLE!");
    EXPECT_EQ(sheet.cellText(1, 2), "#CYCLE!");
    EXPECT_EQ(sheet.cellText(2, 1), "#CYCLE!");

    // Breaking the cycle gives values back.
    EnterCellText(sheet, 1, 2, "4");
    // B1 = 4 gives A1 = 4+1 = 5, and then A2 = 5*2 = 10.
    EXPECT_EQ(sheet.cellText(1, 1), "5");
    EXPECT_EQ(sheet.cellText(2, 1), "10");

    EnterCellText(sheet, 3, 2, "=SUM(B1:B3)"); // its own cell inside a range
    EXPECT_EQ(sheet.cellText(3, 2), "#CYCLE!");
    EnterCellText(sheet, 3, 1, "=C3");
    // The sheet has only two columns, so C3 lies outside it and the reference gives #REF!.
    EXPECT_EQ(sheet.cellText(3, 1), "#REF!");
}

TEST(RecalculateFormulas, HandlesLongChains)
{
    const int rows = 10000;
    Sheet sheet(rows, 1);
    sheet.setCellText(1, 1, "1");
    for (int r = 2; r <= rows; ++r) {
        // setFormula only stores the formula text, which is why RecalculateAllFormulas is called
        // afterwards to fill in every value.
        sheet.setFormula(r, 1, "=A" + std::to_string(r - 1) + "+1");
    }
    RecalculateAllFormulas(sheet);
    EXPECT_EQ(sheet.cellText(rows, 1), std::to_string(rows));
    EnterCellText(sheet, 1, 1, "0");
    // The change at the head of the chain reaches its end: A10000 = 0 + 9999 = 9999.
    EXPECT_EQ(sheet.cellText(rows, 1), std::to_string(rows - 1));
}

TEST(MakeCellFormula, TurnsAnEqualsTextIntoItsFormulaOnce)
{
    Sheet sheet(2, 1);
    sheet.setCellText(1, 1, "=2*21");
    sheet.setCellText(2, 1, "42");
    // The stored "=2*21" becomes a formula whose value, 42, replaces the shown text, while the
    // original text is kept as the formula.
    EXPECT_EQ(MakeCellFormula(sheet, 1, 1), Cells({{1, 1}}));
    EXPECT_EQ(sheet.cellText(1, 1), "42");
    EXPECT_EQ(sheet.formula(1, 1), "=2*21");
    // A cell that is already a formula, or a plain "42", gives nothing to convert, so the call
    // returns an empty list.
    EXPECT_TRUE(MakeCellFormula(sheet, 1, 1).empty());
    EXPECT_TRUE(MakeCellFormula(sheet, 2, 1).empty());
}

TEST(ShiftSheetFormulas, KeepsFormulasOnTheirCellsAfterInsertAndDelete)
{
    Sheet sheet(5, 2);
    EnterCellText(sheet, 4, 1, "7");
    EnterCellText(sheet, 1, 2, "=A4*2");
    // These formulas are saved now so that RestoreFormulas can put them back after the inserted
    // rows are deleted.
    const std::vector<Sheet::CellFormula> before = sheet.formulas();
    sheet.insertRows(2, 3);
    // insertRows moves the cells, but formula references are rewritten only by this call: A4 moved
    // down 3 rows, so the reference becomes A7.
    ShiftSheetFormulas(sheet, SheetAxis::Rows, 2, 3);
    EXPECT_EQ(sheet.formula(1, 2), "=A7*2");
    // The referenced value is still 7, so recalculating changes no cell and the result is empty.
    EXPECT_TRUE(RecalculateAllFormulas(sheet).empty());

    sheet.deleteRows(2, 3);
    // Restoring brings back =A4*2 with an unchanged value, so no cell is reported.
    EXPECT_EQ(RestoreFormulas(sheet, before), Cells({}));
    EXPECT_EQ(sheet.formula(1, 2), "=A4*2");

    sheet.deleteRows(4, 1);
    // Row 4 is gone, so the shift replaces the reference to A4 with #REF!, and the value turns
    // into #REF! as well.
    ShiftSheetFormulas(sheet, SheetAxis::Rows, 4, -1);
    RecalculateAllFormulas(sheet);
    EXPECT_EQ(sheet.formula(1, 2), "=#REF!*2");
    EXPECT_EQ(sheet.cellText(1, 2), "#REF!");
}

TEST(SetCellContent, PutsBackAPlainTextThatLooksLikeAFormula)
{
    Sheet sheet(1, 1);
    // The first part is the shown text and the second the formula, so "=1+1" passed as text stays
    // plain text.
    SetCellContent(sheet, 1, 1, CellContent{"=1+1", ""});
    EXPECT_FALSE(sheet.hasFormula(1, 1));
    EXPECT_EQ(CellContentAt(sheet, 1, 1), (CellContent{"=1+1", ""}));
    SetCellContent(sheet, 1, 1, CellContent{"", "=1+1"});
    // When it is passed as the formula part, the value 2 is computed and becomes the text.
    EXPECT_EQ(CellContentAt(sheet, 1, 1), (CellContent{"2", "=1+1"}));
}

} // namespace
} // namespace brevol
