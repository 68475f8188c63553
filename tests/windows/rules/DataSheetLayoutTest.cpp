#include "windows/rules/DataSheetLayout.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(RowNumberColumnWidth, IsDigitsPlusTwoAtLeastFour)
{
    EXPECT_EQ(RowNumberColumnWidth(0), 4);
    EXPECT_EQ(RowNumberColumnWidth(99), 4);
    EXPECT_EQ(RowNumberColumnWidth(100), 5);
    EXPECT_EQ(RowNumberColumnWidth(32767), 7);
}

TEST(HeaderEditorLeft, StaysOverTheCellOrLinesUpWithItsRightEdge)
{
    struct Case
    {
        int cellLeft, cellWidth, editorWidth, innerWidth, left;
    };
    const Case cases[] = {
        {100, 60, 117, 800, 100}, // fits: at the cell's left edge
        {683, 60, 117, 800, 683}, // ends exactly at the window's edge
        {700, 60, 117, 800, 643}, // would pass the edge: right edges line up
        {0, 200, 117, 100, 83},   // a window narrower than the editor
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeaderEditorLeft(c.cellLeft, c.cellWidth, c.editorWidth, c.innerWidth), c.left)
            << c.cellLeft;
    }
}

} // namespace
} // namespace brevol
