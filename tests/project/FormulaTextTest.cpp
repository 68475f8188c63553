/*
 * Tests the formula text helpers: converting between column numbers and letters, splitting a
 * formula into tokens, listing its cell blocks, and rewriting references when rows or columns are
 * inserted or deleted.
 */
#include "project/FormulaText.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

using Kind = FormulaToken::Kind;

TEST(ColumnLetters, CountLikeSpreadsheetColumns)
{
    // Letters count in base 26 with no zero digit, so Z is 26 and AA 27. Parsing ignores case and
    // rejects empty text, digits and values above the 32-bit limit, while the largest int still
    // round-trips.
    const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [column, letters] : cases) {
        EXPECT_EQ(ColumnLetters(column), letters);
        EXPECT_EQ(ColumnOfLetters(letters), column);
    }
    EXPECT_EQ(ColumnOfLetters("ab"), 28);
    EXPECT_EQ(ColumnLetters(0), "");
    EXPECT_FALSE(ColumnOfLetters(""));
    EXPECT_FALSE(ColumnOfLetters("A1"));
    EXPECT_FALSE(ColumnOfLetters("ZZZZZZZ")); // beyond 32 bits
    EXPECT_EQ(ColumnOfLetters(ColumnLetters(2147483647)), 2147483647);
}

TEST(TokenizeFormula, TellsReferencesFunctionsAndNamesApart)
{
    // Spaces around the colon still make a range, dollar signs do not change the cell, and names
    // are upper-cased. A semicolon is a Comma token, and -.5e1 is an operator then a number. Cov1
    // reads as column COV, row 1, and the # left after the error mark is Invalid.
    const auto tokens = TokenizeFormula("= sum($A$1 : b10, LOG10(2)) * -.5e1 <> Cov1 ;#ref!#");
    std::vector<Kind> kinds;
    for (const FormulaToken& token : tokens) {
        kinds.push_back(token.kind);
    }
    EXPECT_EQ(kinds,
              (std::vector<Kind>{Kind::Function, Kind::Open, Kind::Range, Kind::Comma,
                                 Kind::Function, Kind::Open, Kind::Number, Kind::Close, Kind::Close,
                                 Kind::Operator, Kind::Operator, Kind::Number, Kind::Operator,
                                 Kind::Reference, Kind::Comma, Kind::Error, Kind::Invalid}));
    EXPECT_EQ(tokens[0].name, "SUM");
    EXPECT_EQ(tokens[2].first, (CellRef{1, 1}));
    EXPECT_EQ(tokens[2].last, (CellRef{10, 2}));
    EXPECT_EQ(tokens[4].name, "LOG10");
    EXPECT_EQ(tokens[12].name, "<>");
    EXPECT_EQ(tokens[13].first, (CellRef{1, ColumnOfLetters("COV").value()}));

    // Letters after digits make a name, a row number too large for any sheet is stored as row 0,
    // and blanks give no tokens.
    EXPECT_EQ(TokenizeFormula("=A1B2")[0].kind, Kind::Name);
    EXPECT_EQ(TokenizeFormula("=A99999999999")[0].first.row, 0); // too large: outside any sheet
    EXPECT_TRUE(TokenizeFormula("=  ").empty());
}

TEST(FormulaReferences, AreBlocksInOrder)
{
    // Each block is put in order, B9:A1 becoming rows 1 to 9 and columns 1 to 2, and a single cell
    // is a block of one.
    EXPECT_EQ(FormulaReferences("=B9:A1+C3*2"),
              (std::vector<CellBlock>{{1, 1, 9, 2}, {3, 3, 3, 3}}));
    EXPECT_TRUE(FormulaReferences("=1+2").empty());
}

TEST(ShiftFormulaReferences, FollowsInsertedAndDeletedRowsAndColumns)
{
    struct Case
    {
        const char* formula;
        SheetAxis axis;
        int at;
        int count;
        const char* shifted;
    };
    const SheetAxis rows = SheetAxis::Rows;
    const SheetAxis columns = SheetAxis::Columns;
    // A positive count inserts that many rows or columns at the place and a negative one deletes
    // them from there, so deleting two rows at 5 removes rows 5 and 6 and A9 becomes A7. A range
    // across the place grows or shrinks, and a deleted cell or wholly deleted range becomes #REF!.
    // Shifted references are written upper-case with the rest of the text kept.
    const Case cases[] = {
        {"=A1+A5", rows, 3, 2, "=A1+A7"},
        {"=SUM(A1:A10)", rows, 5, 1, "=SUM(A1:A11)"},  // a range over the place grows
        {"=SUM(A1:A10)", rows, 11, 1, "=SUM(A1:A10)"}, // just below it: unchanged
        {"=SUM(A5:A10)", rows, 1, 2, "=SUM(A7:A12)"},
        {"=$B$3*2", columns, 2, 1, "=$C$3*2"}, // "$" changes nothing
        {"=A1+A5", rows, 5, -1, "=A1+#REF!"},  // a deleted cell
        {"=A1+A9", rows, 5, -2, "=A1+A7"},
        {"=SUM(A1:A10)", rows, 5, -2, "=SUM(A1:A8)"}, // a range shrinks
        {"=SUM(A4:A10)", rows, 2, -4, "=SUM(A2:A6)"}, // its start deleted
        {"=SUM(A2:A6)", rows, 5, -9, "=SUM(A2:A4)"},  // its end deleted
        {"=SUM(A2:A3)", rows, 1, -5, "=SUM(#REF!)"},  // all of it deleted
        {"=SUM(B1:D1)", columns, 3, -1, "=SUM(B1:C1)"},
        {"=a1  +  b2", columns, 1, 1, "=B1  +  C2"}, // the rest kept as typed
        {"=SUM(A9:A2)", rows, 1, 1, "=SUM(A3:A10)"}, // put in order
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftFormulaReferences(c.formula, c.axis, c.at, c.count), c.shifted)
            << c.formula << " at " << c.at << " by " << c.count;
    }
}

} // namespace
} // namespace brevol
