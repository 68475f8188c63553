/*
 * Tests how a column's type, label and format code are read into a ColumnProperties and applied
 * back to a project. It also tests how a dialog is placed around the pointer. ColumnPropertiesOf
 * maps the type codes R, C, F, W and X to indexes 0 to 4. ApplyColumnProperties writes a choice
 * back, and the test checks the type, label, format, cell kind and modified flag it leaves behind.
 */
#include "project/ColumnProperties.h"

#include "common/TestProject.h"
#include "project/ProjectOperations.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

using test::MakeProject;

TEST(ColumnPropertiesOf, SelectsTheItemOfTheTypeCode)
{
    Project project = MakeProject({{"R", "I1", "Q1", {"1"}},
                                   {"C", "F5.1", "Age", {"2"}},
                                   {"F", "F4.2", "Freq", {"1"}},
                                   {"W", "F6.4", "Wt", {"0.5"}},
                                   {"X", "A3", "Id", {"abc"}},
                                   {"", "I2", "Col 6", {"3"}},
                                   {"r", "I1", "Col 7", {"1"}}});
    EXPECT_EQ(ColumnPropertiesOf(project, 4), (ColumnProperties{"Wt", "F6.4", 3}));
    // An empty code and the lowercase "r" both give -1, so the match is on the exact character.
    const int expected[] = {0, 1, 2, 3, 4, -1, -1}; // exact comparison: "r" is no item
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(ColumnPropertiesOf(project, c).typeIndex, expected[c - 1]) << "column " << c;
    }
    // Column 8 lies beyond the seven columns, and its answer is a default-constructed value.
    EXPECT_EQ(ColumnPropertiesOf(project, 8), ColumnProperties{});
}

TEST(ApplyColumnProperties, RunsTheFiveSteps)
{
    struct Case
    {
        const char* name;
        ColumnAttributes before;
        ColumnProperties chosen;
        ColumnAttributes after;
        bool modified;
    };
    // In these cases a default label such as "Cov 4" gives way to "Col n" when the column becomes
    // X, and to "Resp n" when it becomes a response. A typed label such as "income" is kept. For
    // example, typeIndex 0 with F5.0 on column 2 yields R, "Resp 2" and I5, while a text code like
    // A4 forces X.
    const Case cases[] = {
        {"no type chosen stays untyped",
         {"", "Col 2", "F5.1"},
         {"Col 2", "F5.1", -1},
         {"", "Col 2", "F5.1"},
         false},
        {"spaces around the code go",
         {"C", "Cov 1", "F6.1"},
         {"Cov 1", "  F8.2 ", 1},
         {"C", "Cov 1", "F8.2"},
         true},
        {"covariate without a code becomes X",
         {"", "Cov 4", ""},
         {"Cov 4", "", 1},
         {"X", "Col 2", ""},
         true},
        {"response with F5.0 gets I5",
         {"", "Col 2", ""},
         {"Col 2", "F5.0", 0},
         {"R", "Resp 2", "I5"},
         true},
        {"a typed label stays",
         {"", "Col 2", ""},
         {"income", "F9.2", 1},
         {"C", "income", "F9.2"},
         true},
        {"a text code makes the column X",
         {"C", "Cov 1", "F4.1"},
         {"Cov 1", "A4", 1},
         {"X", "Col 2", "A4"},
         true},
        {"weights keep their label",
         {"", "Col 2", ""},
         {"Col 2", "F6.4", 3},
         {"W", "Col 2", "F6.4"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project =
            MakeProject({{"R", "I1", "Resp 1", {"1"}},
                         {c.before.typeCode, c.before.formatCode, c.before.label, {"2"}}});
        // Cleared so that only the change made by this call is seen.
        project.modified = false;
        ApplyColumnProperties(project, 2, c.chosen);
        EXPECT_EQ(project.column(2), c.after);
        EXPECT_EQ(project.modified, c.modified);
        // Column 1 is untouched by a call on column 2.
        EXPECT_EQ(project.column(1), (ColumnAttributes{"R", "Resp 1", "I1"}));
    }
}

TEST(ApplyColumnProperties, CellsTakeTheKindOfTheCode)
{
    Project project = MakeProject({{"", "", "Col 1", {"1.5", "x"}}});
    ApplyColumnProperties(project, 1, {"Col 1", "F5.2", 1});
    // An F code turns the column's cells into numbers shown with its decimals, so 1.5 displays as
    // 1.50. A text code turns them back and makes the type X.
    EXPECT_EQ(project.sheet.cellKind(1), CellKind::Number);
    EXPECT_EQ(project.sheet.displayText(1, 1), "1.50");
    ApplyColumnProperties(project, 1, {"Col 1", "A5", 1});
    EXPECT_EQ(project.sheet.cellKind(1), CellKind::Text);
    EXPECT_EQ(project.column(1).typeCode, "X");
}

TEST(ApplyColumnProperties, OkWithoutAChangeStillFillsToTheRightOfACovariate)
{
    Project project = MakeProject({{"R", "I1", "Resp 1", {"1"}},
                                   {"C", "F4.1", "Cov 1", {"2"}},
                                   {"", "F4.1", "Col 3", {"3"}},
                                   {"", "F4.1", "Col 4", {"4"}}});
    project.modified = false;
    // Reapplying the column's own properties is not counted as a change, yet the untyped columns
    // to its right still become covariates, numbered on from Cov 1.
    ApplyColumnProperties(project, 2, ColumnPropertiesOf(project, 2));
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(project.column(3), (ColumnAttributes{"C", "Cov 2", "F4.1"}));
    EXPECT_EQ(project.column(4), (ColumnAttributes{"C", "Cov 3", "F4.1"}));

    // Outside the sheet: nothing at all.
    ApplyColumnProperties(project, 5, {"x", "I1", 0});
    // A column outside the sheet neither adds a column nor marks the project modified.
    EXPECT_EQ(project.columnCount(), 4);
    EXPECT_FALSE(project.modified);
}

TEST(CenterOnPointer, CentresAndKeepsTheDialogOnTheScreen)
{
    struct Case
    {
        int x, y;
        DialogPlace place;
    };
    // A 200 x 100 dialog on a 1000 x 800 screen.
    const Case cases[] = {
        {500, 400, {400, 350}}, // centred
        {50, 20, {0, 0}},       // raised to 0
        {990, 790, {800, 700}}, // its right and bottom edges stay on the screen
        {100, 790, {0, 700}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CenterOnPointer(c.x, c.y, 200, 100, 1000, 800), c.place) << c.x << "," << c.y;
    }
    // Without a screen size only the centring applies, giving 890 and 740.
    EXPECT_EQ(CenterOnPointer(990, 790, 200, 100), (DialogPlace{890, 740})); // screen unknown
    // A dialog larger than the screen is pinned to the top-left corner.
    EXPECT_EQ(CenterOnPointer(10, 10, 2000, 1000, 1000, 800), (DialogPlace{0, 0})); // too large
}

} // namespace
} // namespace brevol
