#include "project/Sheet.h"

#include <gtest/gtest.h>
#include <string>

namespace brevol {
namespace {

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
    sheet.setCellText(1, 2, std::string("a\0b\xE9", 4));
    EXPECT_EQ(sheet.cellText(1, 1), " 1.0 ");
    EXPECT_EQ(sheet.cellText(2, 1), longText);
    EXPECT_EQ(sheet.cellText(3, 1), mediumText);
    EXPECT_EQ(sheet.cellText(1, 2), std::string("a\0b\xE9", 4));
    EXPECT_TRUE(sheet.isBlank(2, 2));
    EXPECT_EQ(sheet.cellText(0, 1), "");
    EXPECT_EQ(sheet.cellText(4, 1), "");
    EXPECT_EQ(sheet.cellText(1, 3), "");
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
    EXPECT_EQ(sheet.cellText(1, 1), "value-199001");
    EXPECT_EQ(sheet.cellText(1000, 1), "value-200000");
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
    sheet.setCellKind(2, CellKind::Number, 2);

    sheet.insertRows(2, 2);
    EXPECT_EQ(sheet.rowCount(), 5);
    EXPECT_EQ(Column(sheet, 1), "11|||21|31|");
    sheet.insertRows(6, 1); // after the last row
    EXPECT_EQ(Column(sheet, 1), "11|||21|31||");
    sheet.deleteRows(2, 2);
    sheet.deleteRows(4, 99); // clipped
    EXPECT_EQ(Column(sheet, 3), "13|23|33|");

    sheet.insertColumns(2, 1);
    ASSERT_EQ(sheet.columnCount(), 4);
    EXPECT_EQ(sheet.column(2), ColumnSpec{});
    EXPECT_EQ(Column(sheet, 2), "|||");
    EXPECT_EQ(sheet.column(3).label, "L2");
    EXPECT_EQ(sheet.cellKind(3), CellKind::Number);
    EXPECT_EQ(sheet.numberDecimals(3), 2);
    EXPECT_EQ(sheet.cellKind(2), CellKind::Text);
    EXPECT_EQ(Column(sheet, 3), "12|22|32|");

    sheet.deleteColumns(1, 2);
    ASSERT_EQ(sheet.columnCount(), 2);
    EXPECT_EQ(sheet.column(1).label, "L2");
    EXPECT_EQ(Column(sheet, 2), "13|23|33|");

    // Invalid positions change nothing.
    sheet.insertRows(0, 1);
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
    EXPECT_EQ(sheet.lastRowWithData(), 2);
    EXPECT_EQ(sheet.lastColumnWithData(), 2);
    EXPECT_EQ(sheet.widestTextLength(2), 1);
    EXPECT_EQ(sheet.widestTextLength(3), 0);
    sheet.setRowCount(1);
    EXPECT_EQ(sheet.lastRowWithData(), 0);
    sheet.setRowCount(2);
    EXPECT_TRUE(sheet.isBlank(2, 2)); // dropped cells do not come back
    sheet.setColumnCount(-1);
    EXPECT_EQ(sheet.columnCount(), 0);
}

TEST(Sheet, NumberCellsHaveTheUnroundedValueWithinTheLimits)
{
    Sheet sheet(7, 2);
    sheet.setCellKind(1, CellKind::Number, 2);
    const char* texts[] = {"1.005",           " 3 ",          "abc",          "99999999999999",
                           "100000000000000", "-99999999999", "-100000000000"};
    for (int r = 1; r <= 7; ++r) {
        sheet.setCellText(r, 1, texts[r - 1]);
        sheet.setCellText(r, 2, texts[r - 1]);
    }
    EXPECT_DOUBLE_EQ(*sheet.cellValue(1, 1), 1.005);
    EXPECT_EQ(sheet.displayText(1, 1), "1.01");
    EXPECT_EQ(sheet.cellText(1, 1), "1.005");
    EXPECT_EQ(sheet.displayText(2, 1), "3.00");
    EXPECT_FALSE(sheet.cellValue(3, 1));
    EXPECT_EQ(sheet.displayText(3, 1), "abc");
    EXPECT_TRUE(sheet.cellValue(4, 1));
    EXPECT_FALSE(sheet.cellValue(5, 1));
    EXPECT_TRUE(sheet.cellValue(6, 1));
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
    const Case cases[] = {{"", true},
                          {"  ", true},
                          {"12", true},
                          {"-1.5e3", true},
                          {"abc", false},
                          {"1,5", false},
                          {"99999999999999", true},
                          {"1e14", false},
                          {"-99999999999", true},
                          {"-1e11", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(sheet.acceptsEntry(1, c.text), c.accepted) << c.text;
        EXPECT_TRUE(sheet.acceptsEntry(2, c.text)) << c.text;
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
    sheet.clearBlock(2, 2, 99, 99);
    EXPECT_EQ(Column(sheet, 1), "v|v|v|");
    EXPECT_EQ(Column(sheet, 3), "v|||");
}

TEST(Sheet, CopiesAreIndependent)
{
    Sheet sheet(2, 1);
    sheet.setCellText(1, 1, "a");
    Sheet copy = sheet;
    copy.setCellText(1, 1, "b");
    copy.setCellText(2, 1, "c");
    EXPECT_EQ(sheet.cellText(1, 1), "a");
    EXPECT_TRUE(sheet.isBlank(2, 1));
    EXPECT_EQ(copy.cellText(1, 1), "b");
}

} // namespace
} // namespace brevol
