/*
 * Checks the engine input that BuildEngineInput makes from a project and a role for each column,
 * and the file that WriteEngineInput puts in the program folder. The expected texts show the
 * layout. First come a title line and a line of counts and settings. Then come the response names,
 * then the factor and covariate names, in fields of nine with eight to a line. After them are a
 * format line such as (2I1,F3.1), the row count in a field of ten, and one line per kept row with
 * its values run together, every line ending in CR LF. The file tests run CheckData first and hand
 * its types on, and the fault test makes each file step fail in turn.
 */
#include "project/EngineInput.h"

#include "common/FakeUserInterface.h"
#include "common/FileBytes.h"
#include "common/InjectedFileFaults.h"
#include "common/ScratchFolder.h"
#include "common/TestProject.h"
#include "project/DataCheck.h"
#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "text/TextHelpers.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

using test::CrLf;
using test::MakeProject;
using test::ReadBytes;
using test::ScratchFolder;
using test::TestColumn;

// The roles as the check hands them on for a project it passes.
std::vector<std::string> RolesOf(const Project& project)
{
    std::vector<std::string> types;
    for (int c = 1; c <= project.columnCount(); ++c) {
        const std::string& code = project.column(c).typeCode;
        // An empty role makes the builder leave the column out, as the unwritten Wt in
        // OnlyColumnsTheCheckKeptAreWritten shows; every other code is passed on as the role.
        types.push_back(code == "X" ? std::string() : code);
    }
    return types;
}

// Builds the bytes with the roles from RolesOf and, when rows is not null, reports through it how
// many data rows were written.
std::string Build(const Project& project, std::int64_t* rows = nullptr)
{
    std::int64_t written = 0;
    std::string bytes = BuildEngineInput(project, RolesOf(project), written);
    if (rows) {
        *rows = written;
    }
    return bytes;
}

// Responses, covariates, a weight and a skipped text column in mixed order,
// with one row dropped for each reason a row can fail.
Project StudyProject()
{
    // Of the nine rows only rows 1, 7 and 9 pass. Row 2 has 1.0 as a response, rows 3 and 4 have a
    // bad or empty age, and row 5 has a weight above 1. Row 6 has an income of 12.5, whose 12.50
    // is too wide for F3.2's four places, and row 8 has the response 01. Row 7 keeps its age once
    // the spaces are trimmed, and the 9 in rows 1 and 9 is an allowed response.
    Project project = MakeProject({
        {"R", "I1", "Q1", {"1", "1.0", "0", "1", "1", "0", "0", "1", "9"}},
        {"C", "F5.1", "Age", {"34.5", "30", "abc", "", "40", "50", "  7", "20", "-12.5"}},
        {"R", "I1", "Q2", {"0", "0", "1", "1", "1", "1", "1", "0", "9"}},
        {"W", "F6.4", "Wt", {"0.25", "0.1", "0.1", "0.1", "1.2", "0.1", "1", "0.1", "0"}},
        {"X", "A10", "Note", {"abc"}},
        {"R", "i1", "Q3", {"9", "0", "0", "0", "0", "0", "1", "01", "0"}},
        {"C", "F3.2", "Inc", {"1.5", "1", "1", "1", "1", "12.5", "0.126", "1", "0"}},
        {"C", "f3.2", "Sex", {"0.5", "0", "0", "0", "0", "0", "1", "0", "0"}},
    });
    project.settings.title = "Survey 2";
    project.settings.nfac = "2";
    project.settings.factorNames = {"General", "Speed"};
    return project;
}

// Each test gets its own scratch folders for the program and the project, a fake user interface
// for the check to talk to, and a fault switch that makes a chosen file step fail.
class EngineInputFileTest : public ::testing::Test
{
protected:
    ScratchFolder m_programDir;
    ScratchFolder m_projectDir;
    test::FakeUserInterface m_ui;
    test::InjectedFileFaults m_faults;
};

TEST_F(EngineInputFileTest, StudyFileByteForByte)
{
    Project project = StudyProject();
    SetFileName(project, m_projectDir.file("study.bdc"));
    const DataCheckResult check = CheckData(project, m_programDir.dir(), false, m_ui);
    ASSERT_TRUE(check.passed) << ReadBytes(check.reportPath);

    // Uses the types the check returned, so the file holds only what the check kept; the bytes are
    // then compared with a stored file.
    const EngineInputResult result = WriteEngineInput(project, check.types, m_programDir.dir());
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.path, m_programDir.file("study.brv"));
    // Three rows, as worked out at StudyProject.
    EXPECT_EQ(result.rowsWritten, 3);
    EXPECT_EQ(ReadBytes(result.path), ReadBytes(BREVOL_TEST_DATA "/check/study.brv"));
    // Neither the check nor the writer leaves any other file, temporary or not, in the program
    // folder.
    EXPECT_EQ(m_programDir.entries(), (std::vector<std::string>{"study.brv"}));
}

// Columns the check rejected are not written, even with a type in the sheet.
TEST_F(EngineInputFileTest, OnlyColumnsTheCheckKeptAreWritten)
{
    Project project = MakeProject({
        {"R", "I1", "Q1", {"0"}},
        {"R", "I1", "Q2", {"1"}},
        {"C", "F3.1", "Age", {"2"}},
        {"F", "F3.1", "Fr", {"0.5"}},
        {"W", "F3.1", "Wt", {"0.5"}},
    });
    // The weight column gets an empty role here, so it is dropped though its sheet type is W; the
    // F column is still written, after the covariate, and its name goes on no name line.
    const std::vector<std::string> types{"R", "R", "C", "F", ""};
    std::int64_t rows = 0;
    // Age and Fr share F3.1, so they join into 2F3.1, and the row reads 0, 1, 2.0 and 0.5 run
    // together.
    EXPECT_EQ(BuildEngineInput(project, types, rows),
              CrLf({"", "1 2 10 1 1 2 5 25 0 0.0 T 2", "Q1       Q2       ", "Factor 1 Age      ",
                    "(2I1,2F3.1)", "1         ", "012.00.5"}));
}

TEST(EngineInputPathTest, ProgramDirectoryAndProjectBaseName)
{
    Project project;
    project.fileName = "/data/study.v2.bdc";
    // Only the last extension is replaced, and the program folder may end with a slash or not.
    EXPECT_EQ(EngineInputPathFor(project, "/prog/"), "/prog/study.v2.brv");
    EXPECT_EQ(EngineInputPathFor(project, "/prog"), "/prog/study.v2.brv");
    // A dot in a folder name is not taken as an extension.
    project.fileName = "/data.d/study";
    EXPECT_EQ(EngineInputPathFor(project, "/prog/"), "/prog/study.brv");
    // With no file name the base is Untitled.
    project.fileName = "";
    EXPECT_EQ(EngineInputPathFor(project, "/prog/"), "/prog/Untitled.brv");
}

TEST(EngineInputTest, FactorsNamedAndNoMoreThanResponsesAllow)
{
    Project project = MakeProject({
        {"R", "I1", "Q1", {"0"}},
        {"R", "I1", "Q2", {"1"}},
        {"C", "F3.1", "Age", {"2"}},
    });
    // With only two responses the header starts with 1 and only General is written, though three
    // factors are asked for and two of the names are not blank.
    project.settings.nfac = "3";
    project.settings.factorNames = {"General", "", "Speed"};
    EXPECT_EQ(Build(project), CrLf({"", "1 2 10 1 1 2 5 25 0 0.0 T 0", "Q1       Q2       ",
                                    "General  Age      ", "(2I1,F3.1)", "1         ", "012.0"}));
}

// A name of spaces does not count as a factor, so it is not written in place
// of the named one after it.
TEST(EngineInputTest, BlankFactorNameIsPassedOver)
{
    Project project = MakeProject({
        {"R", "I1", "Q1", {"0"}},
        {"R", "I1", "Q2", {"1"}},
        {"R", "I1", "Q3", {"1"}},
        {"C", "F3.1", "Age", {"2"}},
    });
    project.settings.nfac = "2";
    project.settings.factorNames = {"   ", "Speed"};
    const std::string bytes = Build(project);
    // One factor is counted with the three responses, and Speed takes its name field.
    EXPECT_NE(bytes.find("\r\n1 3 10 1 "), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r\nSpeed    Age      \r\n"), std::string::npos) << bytes;
}

TEST(EngineInputTest, EightResponsesFillOneLineWithoutFactorsOrCovariates)
{
    std::vector<TestColumn> columns;
    for (int i = 1; i <= 8; ++i) {
        columns.push_back({"R", "I1", "Resp " + std::to_string(i), {"1"}});
    }
    Project project = MakeProject(columns);
    // A single empty name leaves no factor, so the header starts with 0 and, with no covariates
    // either, no factor or covariate name line is written.
    project.settings.factorNames = {""};
    EXPECT_EQ(Build(project),
              CrLf({"", "0 8 10 0 1 2 5 25 0 0.0 T 0",
                    "Resp 1   Resp 2   Resp 3   Resp 4   Resp 5   Resp 6   Resp 7   Resp 8   ",
                    "(8I1)", "1         ", "11111111"}));
}

TEST(EngineInputTest, FiveFactorsAndFiveCovariatesTakeTwoLines)
{
    std::vector<TestColumn> columns;
    for (int i = 1; i <= 6; ++i) {
        columns.push_back({"R", "I1", "R" + std::to_string(i), {"0"}});
    }
    for (int i = 1; i <= 5; ++i) {
        columns.push_back({"C", "F3.1", "C" + std::to_string(i), {"1"}});
    }
    Project project = MakeProject(columns);
    project.settings.nfac = "5";
    project.settings.factorNames = {"F1", "F2", "F3", "F4", "F5"};
    // Ten names, five factors then five covariates, fill a line of eight and spill two onto the
    // next; the six responses share one line, and each covariate 1 in F3.1 is written as 1.0.
    EXPECT_EQ(Build(project),
              CrLf({"", "5 6 10 5 1 2 5 25 0 0.0 T 0",
                    "R1       R2       R3       R4       R5       R6       ",
                    "F1       F2       F3       F4       F5       C1       C2       C3       ",
                    "C4       C5       ", "(6I1,5F3.1)", "1         ", "0000001.01.01.01.01.0"}));
}

TEST(EngineInputTest, NarrowCodesWidenAndRunsIgnoreCase)
{
    Project project = MakeProject({
        {"R", "I1", "Q1", {"0"}},
        {"R", "i1", "Q2", {"1"}},
        {"C", "F3.2", "A", {"0.5"}},
        {"C", "F8.3", "B", {"1.25"}},
        {"C", "f8.3", "C", {"-2"}},
        {"F", "F4", "Fr", {"1"}},
    });
    // I1 and i1 join into 2I1; F3.2 is widened to F4.2 because 0.50 needs four places, F8.3 and
    // f8.3 join into 2F8.3, and F4 stays as it is.
    EXPECT_EQ(Build(project), CrLf({"", "1 2 10 3 1 2 5 25 0 0.0 T 2", "Q1       Q2       ",
                                    "Factor 1 A        B        C        ", "(2I1,F4.2,2F8.3,F4)",
                                    "1         ", "010.50   1.250  -2.000   1"}));
}

TEST(EngineInputTest, EveryRowDroppedGivesZeroRows)
{
    Project project = MakeProject({
        {"R", "I1", "Q1", {"1.0", "", "1"}},
        {"R", "I1", "Q2", {"1", "1", "01"}},
        {"C", "F5.2", "Age", {"1", "2", "-12.5"}},
    });
    std::int64_t rows = -1;
    // rows starts at -1 so the test shows the builder sets it to 0. Row 1 fails on 1.0, row 2 on
    // an empty response, and row 3 on 01 and on -12.50, six characters for F5.2; the output ends
    // after the count line.
    EXPECT_EQ(Build(project, &rows), CrLf({"", "1 2 10 1 1 2 5 25 0 0.0 T 0", "Q1       Q2       ",
                                           "Factor 1 Age      ", "(2I1,F5.2)", "0         "}));
    EXPECT_EQ(rows, 0);
}

// Names the editors would have cut, and line breaks no editor lets in, must
// not shift what the engine reads.
TEST(EngineInputTest, OverlongNamesAndTitleKeepTheLayout)
{
    Project project = MakeProject({
        {"R", "I1", "Question1", {"0"}},
        {"R", "I1", "Q2", {"1"}},
        {"C", "F3.1", "Age\r\n", {"2"}},
    });
    project.settings.title = "Line one\r\nline two " + std::string(80, 'x');
    project.settings.factorNames = {"VeryLongFactor"};
    project.settings.itn = " 30 ";
    // CR and LF in the title each become a space, and the title is cut to 80 characters. Names
    // longer than eight are cut to eight, and the line break after Age does not show. The
    // iteration setting is trimmed, giving 30 in the header where the other tests have 25.
    const std::string expectedTitle = ("Line one  line two " + std::string(80, 'x')).substr(0, 80);
    EXPECT_EQ(Build(project),
              CrLf({expectedTitle, "1 2 10 1 1 2 5 30 0 0.0 T 0", "Question Q2       ",
                    "VeryLong Age      ", "(2I1,F3.1)", "1         ", "012.0"}));
}

// Sheets beyond 32,767 rows are written whole; the count field then holds
// the full number.
TEST(EngineInputTest, MoreRowsThanTheEngineCountedOnAreAllWritten)
{
    constexpr int kRows = 40000;
    Project project = MakeProject({
        {"R", "I1", "Q1", {}},
        {"R", "I1", "Q2", {}},
        {"C", "F4.1", "Age", {}},
    });
    project.sheet.setRowCount(kRows);
    for (int r = 1; r <= kRows; ++r) {
        project.sheet.setCellText(r, 1, r % 2 ? "1" : "0");
        project.sheet.setCellText(r, 2, "9");
        project.sheet.setCellText(r, 3, std::to_string(r % 100));
    }
    // Emptying Q2 in the last row drops it, so 39,999 rows are written and the ten-wide count
    // field holds all five digits.
    project.sheet.setCellText(kRows, 2, "");
    std::int64_t rows = 0;
    const std::string bytes = Build(project, &rows);
    EXPECT_EQ(rows, kRows - 1);
    const std::string header = CrLf({"", "1 2 10 1 1 2 5 25 0 0.0 T 0", "Q1       Q2       ",
                                     "Factor 1 Age      ", "(2I1,F4.1)", "39999     "});
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    // Each row is I1, I1 and F4.1, six characters plus CR LF, so eight bytes.
    EXPECT_EQ(bytes.size(), header.size() + static_cast<std::size_t>(kRows - 1) * 8);
    // Row 1 is odd, so Q1 is 1, Q2 is 9 and Age 1 becomes " 1.0"; row 2 gives 0, 9 and 2.0.
    EXPECT_EQ(bytes.substr(header.size(), 16), "19 1.0\r\n09 2.0\r\n");
    // The last written row is 39,999: odd, with Age 99, so 1999.0.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "1999.0\r\n");
}

// A failed write is reported with the path and leaves the old file as it was,
// with no partial or temporary file beside it.
TEST_F(EngineInputFileTest, WriteFailureKeepsTheOldFile)
{
    Project project = StudyProject();
    SetFileName(project, m_projectDir.file("study.bdc"));
    const std::string old = "the previous run's input\r\n";
    test::WriteBytes(m_programDir.file("study.brv"), old);
    // Each pass clears the faults first so only one step fails: creating, writing, flushing or
    // renaming. Whichever it is, no rows are counted, the message names the target path, and the
    // old file keeps its bytes.
    for (FileStep step : {FileStep::Create, FileStep::Write, FileStep::Flush, FileStep::Rename}) {
        m_faults.clear();
        m_faults.inject(step);
        const EngineInputResult result =
            WriteEngineInput(project, RolesOf(project), m_programDir.dir(), m_faults);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.rowsWritten, 0);
        EXPECT_NE(result.message.find(m_programDir.file("study.brv")), std::string::npos)
            << result.message;
        EXPECT_EQ(ReadBytes(m_programDir.file("study.brv")), old);
        EXPECT_EQ(m_programDir.entries(), (std::vector<std::string>{"study.brv"}));
    }
}

TEST_F(EngineInputFileTest, MissingProgramDirectoryIsReported)
{
    Project project = StudyProject();
    // The project has no file name, so the path in the message is the missing folder joined with
    // Untitled.brv.
    const EngineInputResult result =
        WriteEngineInput(project, RolesOf(project), m_programDir.file("gone"));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(m_programDir.file("gone/Untitled.brv")), std::string::npos)
        << result.message;
}

// The rows of a large sheet, value by value as the rules read them: usual
// plain decimals mixed with texts that take the general way (an exponent, a
// sign, spaces) and with rows that fail, on either side of every point where
// the writer starts a new stretch of rows.
TEST(EngineInputTest, LargeSheetRowsAreThoseTheRulesKeep)
{
    constexpr int kRows = 9000;
    const std::vector<std::string> codes = {"I1", "I1", "F6.1", "F5.2", "F10.8"};
    Project project = MakeProject({
        {"R", codes[0], "Q1", {}},
        {"R", codes[1], "Q2", {}},
        {"C", codes[2], "Age", {}},
        {"C", codes[3], "Inc", {}},
        {"W", codes[4], "Wt", {}},
    });
    project.sheet.setRowCount(kRows);
    // Incomes mix plain decimals with an exponent, a sign and spaces, plus abc and an empty text
    // that never parse.
    const std::vector<std::string> incomes = {"1.25", "1E-1", " +.5 ",  "-0.004", "99.999",
                                              "12.5", "abc",  "-9.995", "0.125",  ""};
    // Weights include 1.0001, just above the limit of 1, and the forms -0 and 2E-4, which parse.
    const std::vector<std::string> weights = {"0.0001", "1", "1.0001", "0", "-0", "2E-4"};
    for (int r = 1; r <= kRows; ++r) {
        // Q1 is 2 on every 97th row and Q2 is 1.0 on every 89th, both rejected; otherwise Q1 is 1
        // or 0 and Q2 is 0 or 9.
        project.sheet.setCellText(r, 1, r % 97 == 0 ? "2" : r % 3 ? "1" : "0");
        project.sheet.setCellText(r, 2, r % 89 == 0 ? "1.0" : r % 2 ? "0" : "9");
        // Age is r/10 with one decimal, so row 123 gives 12.3; even row 9000's 900.0 fits F6.1.
        project.sheet.setCellText(r, 3, std::to_string(r / 10) + "." + std::to_string(r % 10));
        project.sheet.setCellText(r, 4, incomes[static_cast<std::size_t>(r) % incomes.size()]);
        project.sheet.setCellText(r, 5, weights[static_cast<std::size_t>(r) % weights.size()]);
    }
    // 12345.6 takes seven characters, one more than F6.1 allows, so these rows on either side of
    // 4096 and 8192 fail.
    for (const int r : {4095, 4096, 4097, 8191, 8192, 8193}) {
        project.sheet.setCellText(r, 3, "12345.6");
    }

    std::string expectedRows;
    std::int64_t expectedCount = 0;
    // The expected rows follow the same rules with the same helpers. Trimmed text must parse as a
    // number, a response must read exactly 0, 1 or 9, the weight must lie from 0 to 1, and each
    // formatted value must fit its width. One failing value drops the whole row.
    for (int r = 1; r <= kRows; ++r) {
        std::string row;
        for (int c = 1; c <= 5; ++c) {
            const std::string_view text = TrimSpaces(project.sheet.cellText(r, c));
            const auto number = ParseNumber(text);
            const bool usable = number && (c > 2 || text == "0" || text == "1" || text == "9") &&
                                (c < 5 || (*number >= 0.0 && *number <= 1.0));
            const std::string formatted = usable ? FormatValue(text, codes[c - 1]) : "";
            if (!usable || ExceedsWidth(formatted, FormatPatterns(codes[c - 1]).width)) {
                row.clear();
                break;
            }
            row += formatted;
        }
        if (!row.empty()) {
            expectedRows += row + "\r\n";
            ++expectedCount;
        }
    }

    std::int64_t rows = 0;
    const std::string bytes = Build(project, &rows);
    EXPECT_EQ(rows, expectedCount);
    // These bounds make sure the sheet both keeps and drops rows, so the comparison covers both.
    EXPECT_GT(expectedCount, kRows / 3);
    EXPECT_LT(expectedCount, kRows);
    ASSERT_GE(bytes.size(), expectedRows.size());
    // Only the tail is compared, since the header lines come before the rows.
    EXPECT_EQ(bytes.substr(bytes.size() - expectedRows.size()), expectedRows);
}

} // namespace
} // namespace brevol
