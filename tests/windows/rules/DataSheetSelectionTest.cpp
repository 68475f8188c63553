/*
 * Checks the data sheet's selection rules: how a selection, given as first column, first row, last
 * column and last row, is sorted into a SelectionKind, how a block becomes a selection depending
 * on its SelectionOrigin, which edit commands each kind enables and what a right click does. Any
 * of the four bounds may be a marker such as kAllColumns, kAllRows, kTypeRow, kLabelRow or
 * kRowHeaderColumn.
 */
#include "windows/rules/DataSheetSelection.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(KindOfSelection, FollowsTheTableInOrder)
{
    struct Case
    {
        SheetSelection selection; // first column, first row, last column, last row
        SelectionKind kind;
    };
    // In the mixed cases only the first column and first row decide. kAllRows as first row gives
    // Columns even beside kRowHeaderColumn, and kAllColumns as first column gives Rows even with
    // kTypeRow. Row 0 matches nothing and gives Other.
    const Case cases[] = {
        {{kAllColumns, kAllRows, kAllColumns, kAllRows}, SelectionKind::WholeSheet},
        {{3, kAllRows, 4, kAllRows}, SelectionKind::Columns},
        {{3, kTypeRow, 3, kTypeRow}, SelectionKind::Columns},
        {{3, kLabelRow, 3, 10}, SelectionKind::Columns},
        {{kAllColumns, 2, kAllColumns, 5}, SelectionKind::Rows},
        {{kRowHeaderColumn, 2, kRowHeaderColumn, 2}, SelectionKind::Rows},
        {{2, 3, 4, 9}, SelectionKind::Cells},
        {{kRowHeaderColumn, kAllRows, 1, 1}, SelectionKind::Columns}, // first row "all" wins
        {{kAllColumns, kTypeRow, 1, 1}, SelectionKind::Rows},
        {{2, 0, 2, 0}, SelectionKind::Other}, // no such row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KindOfSelection(c.selection), c.kind)
            << c.selection.firstColumn << "," << c.selection.firstRow;
    }
    // A whole-column selection from column 3 to 4 spans two columns but counts as one row; rows 3
    // to 9 count as 7.
    EXPECT_EQ(SpannedColumns({3, kAllRows, 4, kAllRows}), 2);
    EXPECT_EQ(SpannedRows({3, kAllRows, 4, kAllRows}), 1);
    EXPECT_EQ(SpannedRows({2, 3, 4, 9}), 7);
}

TEST(SelectionOfBlock, UsesTheOriginOnlyForBlocksThatSpanTheSheet)
{
    // A one-column sheet: a column header click and a row number click both
    // select every cell of a row, but mean different things.
    EXPECT_EQ(SelectionOfBlock(1, 1, 5, 1, 5, 1, SelectionOrigin::Columns),
              (SheetSelection{1, kAllRows, 1, kAllRows}));
    EXPECT_EQ(SelectionOfBlock(2, 1, 2, 1, 5, 1, SelectionOrigin::Rows),
              (SheetSelection{kAllColumns, 2, kAllColumns, 2}));
    EXPECT_EQ(SelectionOfBlock(1, 1, 5, 1, 5, 1, SelectionOrigin::Cells),
              (SheetSelection{1, 1, 1, 5}));
    // A block covering all 5 rows and all 3 columns becomes the whole sheet only under the Sheet
    // origin.
    EXPECT_EQ(SelectionOfBlock(1, 1, 5, 3, 5, 3, SelectionOrigin::Sheet),
              (SheetSelection{kAllColumns, kAllRows, kAllColumns, kAllRows}));
    // Whole columns stay whole when they do not span every column.
    EXPECT_EQ(SelectionOfBlock(1, 2, 5, 2, 5, 3, SelectionOrigin::Sheet),
              (SheetSelection{2, kAllRows, 2, kAllRows}));
}

// Other gives the same states as a default-constructed EditCommandStates, and only Columns and
// Rows carry popup entries.
TEST(UpdateEditCommands, EnablesTheItemsAndEntriesOfEachKind)
{
    using E = PopupEntry;
    EXPECT_EQ(UpdateEditCommands(SelectionKind::WholeSheet),
              (EditCommandStates{false, false, false, false, std::nullopt}));
    EXPECT_EQ(UpdateEditCommands(SelectionKind::Columns),
              (EditCommandStates{true, true, false, true,
                                 std::vector<E>{E::ColumnProperties, E::Separator, E::InsertColumn,
                                                E::DeleteColumn}}));
    EXPECT_EQ(
        UpdateEditCommands(SelectionKind::Rows),
        (EditCommandStates{false, false, true, true, std::vector<E>{E::InsertRow, E::DeleteRow}}));
    EXPECT_EQ(UpdateEditCommands(SelectionKind::Cells),
              (EditCommandStates{true, false, false, false, std::nullopt}));
    EXPECT_EQ(UpdateEditCommands(SelectionKind::Other), EditCommandStates{});
}

TEST(PlanRightClick, IgnoresCornersAndStopsDraggingInHeaderRows)
{
    EXPECT_TRUE(PlanRightClick({kTypeRow, kRowHeaderColumn}, false).ignored);
    EXPECT_TRUE(PlanRightClick({kLabelRow, kRowHeaderColumn}, true).ignored);
    // Outside the corner the second field is the negation of the flag passed. The third is false
    // in the type and label rows and true in the body rows 7 and 3.
    EXPECT_EQ(PlanRightClick({kTypeRow, 4}, false), (RightClickPlan{false, true, false}));
    EXPECT_EQ(PlanRightClick({kLabelRow, 4}, true), (RightClickPlan{false, false, false}));
    EXPECT_EQ(PlanRightClick({7, kRowHeaderColumn}, false), (RightClickPlan{false, true, true}));
    EXPECT_EQ(PlanRightClick({3, 2}, true), (RightClickPlan{false, false, true}));
}

} // namespace
} // namespace brevol
