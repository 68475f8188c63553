/*
 * Exercises the project operations on projects made by NewProject: column typing, automatic
 * relabelling, format-code normalisation, cell kinds from formats, distinct values and sheet
 * trimming. Columns are addressed from 1 through project.column(c), and the Types and Labels
 * helpers flatten a whole row so one comparison checks every column. Several tests clear
 * project.modified before a second call to see which calls count as a change.
 */
#include "project/ProjectOperations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brevol {
namespace {

using ::testing::ElementsAre;

// Joins the type codes left to right with '.' for an untyped column, so five columns with only
// column 2 typed C read ".C...".
std::string Types(const Project& project)
{
    std::string types;
    for (int c = 1; c <= project.columnCount(); ++c) {
        types += project.column(c).typeCode.empty() ? "." : project.column(c).typeCode;
    }
    return types;
}

std::vector<std::string> Labels(const Project& project)
{
    std::vector<std::string> labels;
    for (int c = 1; c <= project.columnCount(); ++c) {
        labels.push_back(project.column(c).label);
    }
    return labels;
}

// Keeps every other default of NewProject and only narrows the column count, giving short type
// strings to compare.
Project SmallProject(int columns)
{
    Project project = NewProject();
    project.sheet.setColumnCount(columns);
    return project;
}

// Pins the state the other tests start from: a 20 by 20 sheet of text cells labelled Col 1 to Col
// 20, untyped and unformatted.
TEST(NewProject, HasTheDefaults)
{
    const Project project = NewProject();
    EXPECT_EQ(project.rowCount(), 20);
    EXPECT_EQ(project.columnCount(), 20);
    EXPECT_EQ(project.column(1).label, "Col 1");
    EXPECT_EQ(project.column(20).label, "Col 20");
    EXPECT_EQ(project.column(7).typeCode, "");
    EXPECT_EQ(project.column(7).formatCode, "");
    EXPECT_EQ(project.sheet.cellKind(3), CellKind::Text);
    EXPECT_TRUE(IsSheetEmpty(project));
    EXPECT_EQ(project.settings, ModelSettings{});
    EXPECT_THAT(project.settings.factorNames, ElementsAre("Factor 1"));
    EXPECT_EQ(project.settings.nfac, "1");
    EXPECT_EQ(project.settings.itn, "25");
    EXPECT_EQ(project.fileName, "");
    EXPECT_EQ(project.caption, "Untitled");
    EXPECT_FALSE(project.modified);
}

// The file name is kept as given, while the caption is the last path component with surrounding
// blanks trimmed, and it is empty when the path ends in a separator or is empty. Backslash and
// drive-prefix paths are checked only where _WIN32 is defined.
TEST(SetFileName, DerivesTheCaption)
{
    struct Case
    {
        const char* path;
        const char* caption;
    };
    const Case cases[] = {
        {"/home/ann/survey.bdc", "survey.bdc"},
        {"/data/ my file.bdc ", "my file.bdc"},
        {"plain.bdc", "plain.bdc"},
        {"/data/", ""},
        {"", ""},
#ifdef _WIN32
        {"C:\\data\\x.bdc", "x.bdc"},
        {"C:x.bdc", "x.bdc"},
#endif
    };
    for (const Case& c : cases) {
        Project project = NewProject();
        SetFileName(project, c.path);
        EXPECT_EQ(project.fileName, c.path);
        EXPECT_EQ(project.caption, c.caption) << c.path;
    }
}

// Typing column 5 as index 0 also gives R to the untyped columns 1 to 4, and relabelling numbers
// them Resp 1 to Resp 5.
TEST(SetColumnType, ResponseFillsUntypedColumnsToTheLeft)
{
    Project project = NewProject();
    SetColumnType(project, 5, 0);
    RelabelColumns(project);
    EXPECT_EQ(Types(project).substr(0, 6), "RRRRR.");
    const std::vector<std::string> labels = Labels(project);
    EXPECT_THAT(std::vector<std::string>(labels.begin(), labels.begin() + 6),
                ElementsAre("Resp 1", "Resp 2", "Resp 3", "Resp 4", "Resp 5", "Col 6"));
    EXPECT_TRUE(project.modified);

    // Choosing it again changes nothing, and does not count as a change.
    project.modified = false;
    project.column(3).typeCode = "";
    SetColumnType(project, 5, 0);
    // Column 3 is not refilled: with column 5 already R, the leftward fill does not run again.
    EXPECT_EQ(Types(project).substr(0, 6), "RR.RR.");
    EXPECT_FALSE(project.modified);
}

// The fill skips typed columns, so column 2 keeps C, and column 5, right of the chosen one, stays
// untyped.
TEST(SetColumnType, ResponseFillLeavesTypedColumns)
{
    Project project = SmallProject(5);
    project.column(2).typeCode = "C";
    SetColumnType(project, 4, 0);
    EXPECT_EQ(Types(project), "RCRR.");
}

// Index 1 gives C to the untyped columns from 6 to the right edge, numbered Cov 1 to Cov 15.
// Unlike the response fill, a repeat on a column already C refills, restoring the cleared column
// 9.
TEST(SetColumnType, CovariateFillsUntypedColumnsToTheRightEvenWhenAlreadyCovariate)
{
    Project project = NewProject();
    SetColumnType(project, 6, 1);
    RelabelColumns(project);
    EXPECT_EQ(Types(project), ".....CCCCCCCCCCCCCCC");
    EXPECT_EQ(project.column(6).label, "Cov 1");
    EXPECT_EQ(project.column(20).label, "Cov 15");
    EXPECT_EQ(project.column(5).label, "Col 5");

    project.modified = false;
    project.column(9).typeCode = "";
    SetColumnType(project, 6, 1);
    EXPECT_EQ(project.column(9).typeCode, "C");
    EXPECT_FALSE(project.modified); // only column 6's own change counts
}

// Indexes 2, 3 and 4 type only their own column as F, W and X, and -1 clears it. Index 5, and
// columns 0 and 5 of this four-column sheet, change nothing.
TEST(SetColumnType, OtherIndexesSetOnlyTheirColumn)
{
    Project project = SmallProject(4);
    SetColumnType(project, 2, 2);
    SetColumnType(project, 3, 3);
    SetColumnType(project, 4, 4);
    EXPECT_EQ(Types(project), ".FWX");
    SetColumnType(project, 2, -1);
    EXPECT_EQ(Types(project), "..WX");
    project.modified = false;
    SetColumnType(project, 2, 5);
    SetColumnType(project, 0, 0);
    SetColumnType(project, 5, 0);
    EXPECT_EQ(Types(project), "..WX");
    EXPECT_FALSE(project.modified);
}

// Only automatic labels are replaced: income stays and takes no number, so column 2 becomes Resp
// 1. The F column and the untyped column holding Cov 3 get Col labels by position, and the W
// column ends with an empty label.
TEST(RelabelColumns, UserLabelsStayAndConsumeNoNumber)
{
    Project project = SmallProject(5);
    project.column(1).label = "income";
    project.column(1).typeCode = "R";
    project.column(2).typeCode = "R";
    project.column(3).typeCode = "F";
    project.column(3).label = "Col 3";
    project.column(4).label = "Cov 3";
    project.column(5).typeCode = "W";
    project.column(5).label = "";
    RelabelColumns(project);
    EXPECT_THAT(Labels(project), ElementsAre("income", "Resp 1", "Col 3", "Col 4", ""));
}

// Automatic means empty, or Col, Cov or Resp with exactly that case, then spaces and a number that
// may have a decimal part. A missing or joined number, a trailing letter or lower case makes a
// label the user's.
TEST(RelabelColumns, RecognisesAutomaticLabels)
{
    struct Case
    {
        const char* label;
        bool automatic;
    };
    const Case cases[] = {{"", true},       {"Col 7", true},   {"Cov 12", true},  {"Resp 3", true},
                          {"Col  2", true}, {"Col 1.5", true}, {"Col", false},    {"Col x", false},
                          {"col 1", false}, {"Resp1", false},  {"Cov 1a", false}, {"Wt", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsAutomaticLabel(c.label), c.automatic) << c.label;
    }
}

TEST(NormalizeFormatCodes, MatchesCodesToTypes)
{
    struct Case
    {
        const char* type;
        const char* code;
        const char* normalized;
    };
    const Case cases[] = {
        {"R", "F8.2", "F8.2"}, {"R", "F8.0", "I8"}, {"R", "F8", "I8"},     {"R", "f3.00", "I3"},
        {"R", " F8 ", "I8"},   {"R", "F8.", "I8"},  {"R", "I2", "I2"},     {"C", "I3", "F3.0"},
        {"F", "i4", "F4.0"},   {"W", "I1", "F1.0"}, {"C", "F5.2", "F5.2"}, {"X", "I3", "I3"},
        {"", "I3", "I3"},      {"", "F8", "F8"},    {"C", "A5", "A5"},     {"R", "", ""},
    };
    for (const Case& c : cases) {
        Project project = SmallProject(1);
        project.column(1).typeCode = c.type;
        project.column(1).formatCode = c.code;
        NormalizeFormatCodes(project);
        EXPECT_EQ(project.column(1).formatCode, c.normalized) << c.type << " " << c.code;
    }
}

TEST(ApplyColumnFormats, DerivesCellKindsAndSkipsTextualColumns)
{
    struct Case
    {
        const char* code;
        CellKind kind;
        int decimals;
        const char* type;
    };
    const Case cases[] = {
        {"I3", CellKind::Number, 0, "C"},   {"F8.3", CellKind::Number, 3, "C"},
        {"f6", CellKind::Number, 0, "C"},   {"A12", CellKind::Text, 0, "X"},
        {"", CellKind::Text, 0, "X"},       {"Q5", CellKind::Text, 0, "X"},
        {"FA", CellKind::Text, 0, "X"},     {"xI2", CellKind::Number, 0, "C"},
        {"F8.x", CellKind::Number, 0, "C"},
    };
    for (const Case& c : cases) {
        Project project = SmallProject(2);
        project.column(1).typeCode = "C";
        project.column(1).formatCode = c.code;
        project.column(2).typeCode = "C";
        ApplyColumnFormats(project, 1);
        EXPECT_EQ(project.sheet.cellKind(1), c.kind) << c.code;
        EXPECT_EQ(project.sheet.numberDecimals(1), c.decimals) << c.code;
        EXPECT_EQ(project.column(1).typeCode, c.type) << c.code;
        EXPECT_EQ(project.column(2).typeCode, "C") << "only the given column";
    }
}

// -1 applies every column. Column 2 has no code, so it turns X and its number cells go back to
// text, while untyped column 3 gets number cells but no type.
TEST(ApplyColumnFormats, AllColumnsWithMinusOne)
{
    Project project = SmallProject(3);
    project.column(1).formatCode = "I1";
    project.column(1).typeCode = "R";
    project.column(2).typeCode = "C";
    project.column(3).formatCode = "F4.1";
    project.sheet.setCellKind(2, CellKind::Number, 2);
    ApplyColumnFormats(project, -1);
    EXPECT_EQ(Types(project), "RX.");
    EXPECT_EQ(project.sheet.cellKind(2), CellKind::Text);
    EXPECT_EQ(project.sheet.cellKind(3), CellKind::Number);
    ApplyColumnFormats(project, 4); // out of range: nothing
}

// Column 1 is numeric, so its values merge by their shortest text: 1, 1.0 and 01 give 1, and " 2 "
// gives 2. Text column 2 keeps all seven apart. The lists come sorted with the blank first, and
// column 3, past the sheet, gives none.
TEST(DistinctColumnValues, NumberCellsGiveTheirShortestValue)
{
    Project project = SmallProject(2);
    project.sheet.setRowCount(7);
    const char* texts[] = {"1", "1.0", "", "0", "01", "abc", " 2 "};
    for (int r = 1; r <= 7; ++r) {
        project.sheet.setCellText(r, 1, texts[r - 1]);
        project.sheet.setCellText(r, 2, texts[r - 1]);
    }
    project.column(1).formatCode = "I1";
    ApplyColumnFormats(project, 1);
    EXPECT_THAT(DistinctColumnValues(project, 1), ElementsAre("", "0", "1", "2", "abc"));
    EXPECT_THAT(DistinctColumnValues(project, 2),
                ElementsAre("", " 2 ", "0", "01", "1", "1.0", "abc"));
    EXPECT_TRUE(DistinctColumnValues(project, 3).empty());
}

// Row 3 is never set, so it adds the blank value.
TEST(DistinctColumnValues, OneZeroAndBlankGiveThreeValues)
{
    Project project = SmallProject(1);
    project.sheet.setRowCount(4);
    project.sheet.setCellText(1, 1, "1");
    project.sheet.setCellText(2, 1, "1");
    project.sheet.setCellText(4, 1, "0");
    EXPECT_THAT(DistinctColumnValues(project, 1), ElementsAre("", "0", "1"));
}

// The kept extent reaches the last cell holding any text, a lone space included. A sheet with no
// text shrinks to zero rows and columns.
TEST(TrimSheetToData, ShrinksToTheLastRowAndColumnWithText)
{
    Project project = NewProject();
    project.sheet.setCellText(3, 2, "x");
    project.sheet.setCellText(7, 5, " ");
    TrimSheetToData(project);
    EXPECT_EQ(project.rowCount(), 7);
    EXPECT_EQ(project.columnCount(), 5);
    EXPECT_EQ(project.column(5).label, "Col 5");
    EXPECT_EQ(project.sheet.cellText(7, 5), " ");
    EXPECT_FALSE(IsSheetEmpty(project));

    Project empty = NewProject();
    TrimSheetToData(empty);
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.columnCount(), 0);
    EXPECT_TRUE(IsSheetEmpty(empty));
}

} // namespace
} // namespace brevol
