/*
 * Exercises the data check on projects built in memory. CheckData names an unnamed project and
 * writes its report to the project's path with the extension replaced by .err. It returns a
 * DataCheckResult holding the pass state, the error and warning counts, one type code per column
 * and whether to show the report. The fixture runs it in a scratch folder with a fake interface
 * and injectable file faults. A parameterised table starts each case from ValidProject, changes
 * one thing, and checks BuildCheckReport's text and counts and whether RunCheckRules lists the
 * case's rule among those that report. Further tests cover ReportPathFor, replacing or failing to
 * write the report, and a large sheet.
 */
#include "project/DataCheck.h"

#include "common/FakeUserInterface.h"
#include "common/FileBytes.h"
#include "common/InjectedFileFaults.h"
#include "common/ScratchFolder.h"
#include "common/TestProject.h"
#include "project/DataCheckRules.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace brevol {
namespace {

using test::CrLf;
using test::MakeProject;
using test::ReadBytes;
using test::ScratchFolder;
using test::TestColumn;

// Two responses and a covariate with clean data: a project that passes
// without errors or warnings. The table below changes one thing at a time.
Project ValidProject()
{
    // Each entry is the type code, format code, label and then the cells from row 1 down. Q2's 9
    // is allowed because response values may be 0, 1 or 9, and every Age value fits F5.1.
    Project project = MakeProject({
        {"R", "I1", "Q1", {"0", "1", "1", "0"}},
        {"R", "I1", "Q2", {"1", "0", "1", "9"}},
        {"C", "F5.1", "Age", {"34.5", "22", "41", "50"}},
    });
    return project;
}

class DataCheckFileTest : public ::testing::Test
{
protected:
    // Names an unnamed project study.bdc inside the scratch folder, so its report is study.err
    // there. It passes the injected faults so a test can make a file step fail.
    DataCheckResult Check(Project& project, bool showAlways = true)
    {
        if (project.fileName.empty()) {
            SetFileName(project, m_folder.file("study.bdc"));
        }
        return CheckData(project, m_folder.dir(), showAlways, m_ui, m_faults);
    }

    ScratchFolder m_folder;
    test::FakeUserInterface m_ui;
    test::InjectedFileFaults m_faults;
};

TEST_F(DataCheckFileTest, CleanProjectPassesAndOpensOnlyWhenAsked)
{
    Project project = ValidProject();
    // With showAlways false a clean pass does not ask for the report to be shown, yet the report
    // file is still written.
    DataCheckResult quiet = Check(project, false);
    EXPECT_TRUE(quiet.passed);
    EXPECT_TRUE(quiet.ok);
    EXPECT_FALSE(quiet.showReport);
    EXPECT_EQ(quiet.reportPath, m_folder.file("study.err"));
    EXPECT_EQ(ReadBytes(quiet.reportPath),
              "There are no errors.\r\n\r\nThere are no warnings.\r\n");
    // types holds one code per column, in column order.
    EXPECT_EQ(quiet.types, (std::vector<std::string>{"R", "R", "C"}));

    // The same project checked again with showAlways true asks for the report.
    EXPECT_TRUE(Check(project, true).showReport);
    // Naming the project and checking it twice leave modified false.
    EXPECT_FALSE(project.modified);
    // The busy pointer showed while each check ran, and is back to normal.
    EXPECT_EQ(m_ui.busyShown, 2);
    // busyShown counts the two checks. A depth of zero means every busy display was closed again.
    EXPECT_EQ(m_ui.busyDepth, 0);
}

// A new project: errors 1, 2 and the two-line error 11, one warning; the
// report opens even from a run.
TEST_F(DataCheckFileTest, NewProjectIsNamedUntitledInTheProgramDirectory)
{
    Project project = NewProject();
    std::string folder = m_folder.dir();
    folder.pop_back(); // the separator is added when missing
    // Runs without the faults argument and with showAlways false; the failing check still sets
    // showReport.
    const DataCheckResult result = CheckData(project, folder, false, m_ui);

    EXPECT_EQ(project.fileName, m_folder.file("Untitled.bdc"));
    EXPECT_EQ(project.caption, "Untitled.bdc");
    EXPECT_EQ(result.reportPath, m_folder.file("Untitled.err"));
    EXPECT_FALSE(result.passed);
    EXPECT_TRUE(result.showReport);
    EXPECT_EQ(result.errorCount, 3);
    EXPECT_EQ(result.warningCount, 1);
    EXPECT_EQ(ReadBytes(result.reportPath),
              CrLf({"ERRORS:", "No Binary Response Variables are specified.",
                    "No Covariates are specified.",
                    "There is 1 labeled Factor Name but no Binary Response Variables.",
                    "   The Factor will not be used.", "There are 3 errors.", "",
                    "WARNINGS:", "Some columns do not have an identified type and will be skipped.",
                    "There is 1 warning."}));
    // The new project's sheet has twenty columns and none is typed, so types is twenty empty
    // codes.
    EXPECT_EQ(result.types, std::vector<std::string>(20));
}

TEST_F(DataCheckFileTest, TwoResponsesWithoutCovariate)
{
    // Columns 3 and 4 are untyped. Together they draw the single untyped-columns warning, and
    // their values, x and y included, raise nothing else.
    Project project = MakeProject({
        {"R", "I1", "Resp 1", {"0", "1"}},
        {"R", "I1", "Resp 2", {"1", "1"}},
        {"", "", "", {"7", "8"}},
        {"", "", "", {"x", "y"}},
    });
    const DataCheckResult result = Check(project);
    EXPECT_EQ(ReadBytes(result.reportPath),
              CrLf({"ERRORS:", "No Covariates are specified.", "There is 1 error.", "",
                    "WARNINGS:", "Some columns do not have an identified type and will be skipped.",
                    "There is 1 warning."}));
}

// Most rules at once, to show their order, the section headers, the counters
// and which columns keep their role.
TEST_F(DataCheckFileTest, ManyErrorsAndWarningsInOrder)
{
    // Q1 holds a 9 and a blank, and Q2 has a floating code. Column 3 lacks a label, and Age lacks
    // a format and has a blank. Fr and Wt are two columns of the weight kind, and Wt's code is I3.
    // Inc has a value too wide for F4.2 and a non-number. Col 8 is untyped.
    Project project = MakeProject({
        {"R", "I1", "Q1", {"0", "1", "9", ""}},
        {"R", "F1", "Q2", {"0", "1", "1", "0"}},
        {"C", "F4.2", "", {"1", "2", "3", "4"}},
        {"C", "", "Age", {"30", "", "40", "50"}},
        {"F", "F4.2", "Fr", {"0.5", "2", "0.5", "0.5"}},
        {"W", "I3", "Wt", {"0.2", "0.3", "0.2", "0.3"}},
        {"C", "F4.2", "Inc", {"1.5", "123.456", "abc", "0"}},
        {"", "", "Col 8", {"a", "b", "c", "d"}},
    });
    // Three factors with the second blank: two labelled names against two responses keep only the
    // first factor, and the blank name draws its own warning.
    project.settings.nfac = "3";
    project.settings.factorNames = {"A", "", "C"};
    // An empty itn is the missing Newton Cycles error.
    project.settings.itn = "";
    const DataCheckResult result = Check(project);

    EXPECT_EQ(
        ReadBytes(result.reportPath),
        CrLf({"ERRORS:",
              "2 columns of Response Frequencies and/or Sampling Weights are specified. Only one "
              "of either kind is allowed.",
              "The following column is in use and is missing its format specification: Age.",
              "The following Binary Response Variable column does not have an Integer Column "
              "Format: Q2.",
              "The following column does not have a Floating Point Column Format: Wt.",
              "The following column is in use and is missing its label: 3.",
              "There is no entry for the number of Newton Cycles.",
              "There are 6 errors.",
              "",
              "WARNINGS:",
              "There are 2 labeled Factor Names but only 2 Binary Response Variables.",
              "   Only the first 1 Factors will be used.",
              "There is 1 unlabeled Factor Name which will be ignored.",
              "Some columns do not have an identified type and will be skipped.",
              "The following Binary Response Variable column contains values other than 0, 1 "
              "or 9: Q1.",
              "   Some rows of data will be skipped.",
              "The following columns in use contain blank or non-numeric entries: Age, Inc.",
              "   Some rows of data will be skipped.",
              "The Response Frequency column Fr contains values outside the permitted range of 0 "
              "to 1.",
              "   Some rows of data will be skipped.",
              "The following column in use contains values which exceed its specified width "
              "after formatting: Inc.",
              "   Some rows of data will be skipped.",
              "There are 7 warnings."}));
    // Columns named in an error come back with an empty code: Q2, column 3, Age and Wt. Warnings
    // leave the code in place, so Inc keeps C. Fr keeps F although it is counted in the
    // weight-column error.
    EXPECT_EQ(result.types, (std::vector<std::string>{"R", "", "", "", "F", "", "C", ""}));
    EXPECT_EQ(result.errorCount, 6);
    EXPECT_EQ(result.warningCount, 7);
}

// Type letters are read without regard to case; "X" in any case skips the
// column, and a code of another kind is handed on as typed.
TEST_F(DataCheckFileTest, RolesIgnoreCase)
{
    Project project = MakeProject({
        {"r", "i1", "Q1", {"0", "1"}},
        {"R", "I1", "Q2", {"1", "0"}},
        {"c", " f5.1", "Age", {"3", "4"}},
        {"x", "F3.1", "Skip", {"3", "4"}},
        {"Q", "I2", "Other", {"5", "6"}},
    });
    const DataCheckResult result = Check(project);
    EXPECT_TRUE(result.passed);
    // The skipped x column gives an empty code, while the unknown Q is passed through as typed;
    // passed stays true with it.
    EXPECT_EQ(result.types, (std::vector<std::string>{"R", "R", "C", "", "Q"}));
}

// One row of the rule table: a named change to ValidProject, the report lines it must produce, and
// the exact error and warning counts.
struct RuleCase
{
    const char* name;
    std::function<void(Project&)> change;
    std::string expected; // whole lines that must appear together
    int errors;
    int warnings;
    CheckRule rule;      // the rule the case is about
    bool reports = true; // whether that rule writes an entry for it
};

// Test listings show the case's name rather than the bytes of the record.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

void SetColumn(Project& project, int c, TestColumn column)
{
    // The sheet grows only when c lies beyond its last column; a column inside it is overwritten
    // in place.
    if (c > project.columnCount()) {
        project.sheet.setColumnCount(c);
    }
    // The attributes are replaced as a whole, so earlier settings of the column are lost.
    project.column(c) = ColumnAttributes{column.type, column.label, column.format};
    // cells[0] goes to row 1. Rows past the end of the list keep whatever text they had.
    for (std::size_t r = 0; r < column.cells.size(); ++r) {
        project.sheet.setCellText(static_cast<int>(r + 1), c, column.cells[r]);
    }
    ApplyColumnFormats(project, c);
    project.column(c).typeCode = column.type; // a textual code would have made it "X"
}

// Response columns after the last one, labelled R1, R2, …
void AddResponses(Project& project, int count)
{
    // ValidProject has three columns, so AddResponses(p, 499) fills columns 4 to 502, giving 2 +
    // 499 = 501 responses. Each new column is a valid response, so only the count can change the
    // report.
    const int first = project.columnCount() + 1;
    for (int i = 0; i < count; ++i) {
        SetColumn(project, first + i,
                  {"R", "I1", "R" + std::to_string(i + 1), {"0", "1", "1", "0"}});
    }
}

class DataCheckRuleTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(DataCheckRuleTest, ReportsTheRule)
{
    const RuleCase& c = GetParam();
    Project project = ValidProject();
    c.change(project);
    // A fresh result, so the counts come only from this report.
    DataCheckResult result;
    const std::string report = BuildCheckReport(project, result);
    // The expected lines only need to appear somewhere in the report, and the whole report is
    // printed on failure.
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    EXPECT_EQ(result.errorCount, c.errors) << report;
    EXPECT_EQ(result.warningCount, c.warnings) << report;

    // The rules are run again on their own to see which ones wrote an entry. A case with reports
    // false checks that its rule stayed silent.
    const CheckState state = RunCheckRules(project);
    const auto& reporting = state.reportingRules;
    EXPECT_EQ(std::find(reporting.begin(), reporting.end(), c.rule) != reporting.end(), c.reports)
        << report;
}

// CrLf ends every line with CR LF, so appending this requires the skipped-rows note right after
// the warning line.
const std::string kSkipped = "   Some rows of data will be skipped.\r\n";

// ValidProject carries one labelled factor name, which yields the factor messages in the response
// cases. The final argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Rules, DataCheckRuleTest,
    ::testing::Values(
        RuleCase{"NoResponses",
                 [](Project& p) { p.column(1).typeCode = p.column(2).typeCode = "X"; },
                 CrLf({"ERRORS:", "No Binary Response Variables are specified."}), 2, 0, CheckResponseCount},
        RuleCase{"OneResponse", [](Project& p) { p.column(2).typeCode = "X"; },
                 CrLf({"At least two Binary Response Variables must be specified.",
                       "There is 1 labeled Factor Name but only 1 Binary Response Variable.",
                       "   The Factor will not be used.", "There are 2 errors."}),
                 2, 0, CheckResponseCount},
        RuleCase{"OneResponseTwoFactors",
                 [](Project& p) {
                     // Only Q1 remains a response, and two factors against one response means none
                     // can be used.
                     p.column(2).typeCode = "X";
                     p.settings.nfac = "2";
                     p.settings.factorNames = {"A", "B"};
                 },
                 CrLf({"There are 2 labeled Factor Names but only 1 Binary Response Variable.",
                       "   None of the Factors will be used."}),
                 2, 0, CheckFactorsHaveResponses},
        RuleCase{"NoResponsesNoFactors",
                 [](Project& p) {
                     // X skips both responses, and a single blank factor name leaves none
                     // labelled.
                     p.column(1).typeCode = p.column(2).typeCode = "X";
                     p.settings.factorNames = {""};
                 },
                 CrLf({"There are no labeled Factor Names.",
                       "There are 0 labeled Factor Names but no Binary Response Variables.",
                       "   None of the Factors will be used.", "There are 3 errors."}),
                 3, 1, CheckFactorNamesLabeled},
        RuleCase{"NoResponsesThreeFactors",
                 [](Project& p) {
                     // An empty code, unlike X, makes the two columns untyped, which draws the one
                     // warning.
                     p.column(1).typeCode = p.column(2).typeCode = "";
                     p.settings.nfac = "3";
                     p.settings.factorNames = {"A", "B", "C"};
                 },
                 CrLf({"There are 3 labeled Factor Names but no Binary Response Variables.",
                       "   None of the Factors will be used."}),
                 2, 1, CheckFactorsHaveResponses},
        RuleCase{"NoCovariates", [](Project& p) { p.column(3).typeCode = "X"; },
                 CrLf({"ERRORS:", "No Covariates are specified.", "There is 1 error.", "",
                       "There are no warnings."}),
                 1, 0, CheckCovariatePresent},
        RuleCase{"ThreeWeightColumns",
                 [](Project& p) {
                     // Two frequency columns and one weight column make three of the weight kind.
                     SetColumn(p, 4, {"F", "F4.2", "F1", {"0.25", "0.25", "0.25", "0.25"}});
                     SetColumn(p, 5, {"F", "F4.2", "F2", {"0.25", "0.25", "0.25", "0.25"}});
                     SetColumn(p, 6, {"W", "F4.2", "W1", {"0.25", "0.25", "0.25", "0.25"}});
                 },
                 CrLf({"3 columns of Response Frequencies and/or Sampling Weights are "
                       "specified. Only one of either kind is allowed."}),
                 1, 0, CheckOneWeightColumn},
        RuleCase{"OneFrequencyAndOneWeight",
                 [](Project& p) {
                     // One column of each kind still counts as two, because the rule counts both
                     // kinds together.
                     SetColumn(p, 4, {"F", "F4.2", "F1", {"0.25", "0.25", "0.25", "0.25"}});
                     SetColumn(p, 5, {"W", "F4.2", "W1", {"2", "2", "2", "2"}});
                 },
                 CrLf({"2 columns of Response Frequencies and/or Sampling Weights are "
                       "specified. Only one of either kind is allowed."}),
                 1, 0, CheckOneWeightColumn},
        RuleCase{"OneColumnWithoutFormat", [](Project& p) { p.column(3).formatCode = ""; },
                 CrLf({"The following column is in use and is missing its format "
                       "specification: Age."}),
                 1, 0, CheckFormatCodesPresent},
        RuleCase{"ColumnsWithoutFormat",
                 [](Project& p) { p.column(1).formatCode = p.column(3).formatCode = " "; },
                 CrLf({"The following columns are in use and are missing their format "
                       "specifications: Q1, Age."}),
                 1, 0, CheckFormatCodesPresent},
        RuleCase{"ResponseWithFloatingCode", [](Project& p) { p.column(2).formatCode = "F1"; },
                 CrLf({"The following Binary Response Variable column does not have an Integer "
                       "Column Format: Q2."}),
                 1, 0, CheckResponseCodesInteger},
        RuleCase{"ResponsesWithFloatingCodes",
                 [](Project& p) { p.column(1).formatCode = p.column(2).formatCode = "F1.0"; },
                 CrLf({"The following Binary Response Variable columns do not have Integer "
                       "Column Formats: Q1, Q2."}),
                 1, 0, CheckResponseCodesInteger},
        RuleCase{"CovariateWithIntegerCode", [](Project& p) { p.column(3).formatCode = "I5"; },
                 CrLf({"The following column does not have a Floating Point Column Format: "
                       "Age."}),
                 1, 0, CheckOtherCodesFloatingPoint},
        RuleCase{"ColumnsWithoutFloatingCodes",
                 [](Project& p) {
                     // I5 is an integer code and A4 is neither kind, so both fail the
                     // floating-point rule.
                     p.column(3).formatCode = "I5";
                     SetColumn(p, 4, {"W", "A4", "Wt", {"0.25", "0.25", "0.25", "0.25"}});
                 },
                 CrLf({"The following columns do not have Floating Point Column Formats: Age, "
                       "Wt."}),
                 1, 0, CheckOtherCodesFloatingPoint},
        RuleCase{"CovariateWithoutLabel", [](Project& p) { p.column(3).label = ""; },
                 CrLf({"The following column is in use and is missing its label: 3."}), 1, 0, CheckLabelsPresent},
        RuleCase{"ColumnsWithoutLabels",
                 [](Project& p) { p.column(1).label = p.column(3).label = ""; },
                 CrLf({"The following columns are in use and are missing their labels: 1, 3."}),
                 1, 0, CheckLabelsPresent},
        RuleCase{"NoRows", [](Project& p) { p.sheet.setRowCount(0); },
                 CrLf({"There are no data to analyze."}), 1, 0, CheckDataRowsPresent},
        RuleCase{"NoNewtonCycles", [](Project& p) { p.settings.itn = "  "; },
                 CrLf({"There is no entry for the number of Newton Cycles."}), 1, 0, CheckNewtonCyclesPresent},
        RuleCase{"FactorNameOfSpacesIsLabeled",
                 [](Project& p) { p.settings.factorNames = {"  "}; },
                 CrLf({"There are no errors.", "", "There are no warnings."}), 0, 0, CheckFactorNamesLabeled, false},
        RuleCase{"AsManyFactorsAsResponses",
                 [](Project& p) {
                     // Two factors against two responses: only the first factor is used, a warning
                     // rather than an error.
                     p.settings.nfac = "2";
                     p.settings.factorNames = {"A", "B"};
                 },
                 CrLf({"There are no errors.", "", "WARNINGS:",
                       "There are 2 labeled Factor Names but only 2 Binary Response Variables.",
                       "   Only the first 1 Factors will be used.", "There is 1 warning."}),
                 0, 1, WarnFactorsBeyondResponses},
        RuleCase{"OneUnlabeledFactor",
                 [](Project& p) {
                     // Three factors with the middle one blank: two labelled names against two
                     // responses keep only the first, and the blank name draws its own warning,
                     // making two in all.
                     p.settings.nfac = "3";
                     p.settings.factorNames = {"General", "", "Speed"};
                 },
                 CrLf({"   Only the first 1 Factors will be used.",
                       "There is 1 unlabeled Factor Name which will be ignored.",
                       "There are 2 warnings."}),
                 0, 2, WarnUnlabeledFactors},
        RuleCase{"UnlabeledFactors",
                 [](Project& p) {
                     // A is the only labelled name. With two responses it draws no factor warning,
                     // leaving only the warning for the two blank names.
                     p.settings.nfac = "3";
                     p.settings.factorNames = {"A", "", ""};
                 },
                 CrLf({"There are 2 unlabeled Factor Names which will be ignored."}), 0, 1, WarnUnlabeledFactors},
        RuleCase{"UnreadableNfacCountsAsOne",
                 [](Project& p) {
                     // An unreadable nfac counts as one, matching the single name, so no factor is
                     // unlabelled.
                     p.settings.nfac = "abc";
                     p.settings.factorNames = {"A"};
                 },
                 CrLf({"There are no warnings."}), 0, 0, WarnUnlabeledFactors, false},
        RuleCase{"UntypedColumn", [](Project& p) { SetColumn(p, 4, {"", "", "Col 4", {"1"}}); },
                 CrLf({"WARNINGS:",
                       "Some columns do not have an identified type and will be skipped."}),
                 0, 1, WarnUntypedColumns},
        RuleCase{"SkippedColumnIsNotUntyped",
                 [](Project& p) { SetColumn(p, 4, {"X", "A3", "Col 4", {"abcdef"}}); },
                 CrLf({"There are no warnings."}), 0, 0, WarnUntypedColumns, false},
        RuleCase{"ResponseWithBlank",
                 [](Project& p) {
                     // The blank in row 4 counts as a value other than 0, 1 or 9.
                     SetColumn(p, 1, {"R", "I1", "Q1", {"0", "1", "9", ""}});
                 },
                 CrLf({"The following Binary Response Variable column contains values other "
                       "than 0, 1 or 9: Q1."}) +
                     kSkipped,
                 0, 1, WarnResponseValues},
        RuleCase{"ResponsesWithOtherValues",
                 [](Project& p) {
                     // Row 2 gets 2 in Q1 and yes in Q2; one warning line names both columns.
                     p.sheet.setCellText(2, 1, "2");
                     p.sheet.setCellText(2, 2, "yes");
                 },
                 CrLf({"The following Binary Response Variable columns contain values other "
                       "than 0, 1 or 9: Q1, Q2."}) +
                     kSkipped,
                 0, 2, WarnResponseValues}, // "yes" is also too wide for I1
        RuleCase{"ResponseNumberInOtherForm",
                 [](Project& p) {
                     // 1.0 and 01 both read as 1, and once formatted they fit I1, so neither the
                     // value rule nor the width rule reports them.
                     p.sheet.setCellText(1, 1, "1.0");
                     p.sheet.setCellText(2, 1, "01");
                 },
                 CrLf({"There are no warnings."}), 0, 0, WarnResponseValues, false},
        RuleCase{"CovariateWithBlank", [](Project& p) { p.sheet.setCellText(2, 3, ""); },
                 CrLf({"The following column in use contains blank or non-numeric entries: "
                       "Age."}) +
                     kSkipped,
                 0, 1, WarnNonNumericValues},
        RuleCase{"ColumnsWithNonNumbers",
                 [](Project& p) {
                     // Both columns land in one warning line. The weights that are numbers sum to
                     // 0.75, short of 1.0.
                     p.sheet.setCellText(2, 3, "n/a");
                     SetColumn(p, 4, {"W", "F4.2", "Wt", {"0.25", "0.25", "0.25", "?"}});
                 },
                 CrLf({"The following columns in use contain blank or non-numeric entries: Age, "
                       "Wt."}) +
                     kSkipped,
                 0, 2, WarnNonNumericValues},
        RuleCase{"WeightOutOfRange",
                 [](Project& p) {
                     // 1.5 is out of range and left out of the sum: 3 × 0.25 = 0.75, which draws
                     // the sum warning as well.
                     SetColumn(p, 4, {"W", "F6.4", "Wt", {"0.25", "0.25", "0.25", "1.5"}});
                 },
                 CrLf({"The Sampling Weight column Wt contains values outside the permitted "
                       "range of 0 to 1.",
                       "   Some rows of data will be skipped.",
                       "The sum of the usable sampling weights in column Wt is 0.75. The weights "
                       "should sum to 1.0."}),
                 0, 2, WarnWeightRange},
        RuleCase{"FrequencyOutOfRangeBlanksIgnored",
                 [](Project& p) {
                     // Only -0.5 breaks the range. The blank and abc are not range failures, and 1
                     // lies inside the range.
                     SetColumn(p, 4, {"F", "F6.4", "Fr", {"-0.5", "", "abc", "1"}});
                 },
                 CrLf({"The Response Frequency column Fr contains values outside the permitted "
                       "range of 0 to 1."}) +
                     kSkipped,
                 0, 3, WarnWeightRange}, // -0.5 is also too wide for F6.4 and abc not a number
        RuleCase{"WeightsSummingNearlyToOne",
                 [](Project& p) {
                     // 3 × 0.25 + 0.2495 = 0.9995, close enough to 1.0 to draw no warning.
                     SetColumn(p, 4, {"W", "F6.4", "Wt", {"0.25", "0.25", "0.25", "0.2495"}});
                 },
                 CrLf({"There are no warnings."}), 0, 0, WarnWeightSum, false},
        RuleCase{"WeightsSummingToOnePointTwo",
                 [](Project& p) {
                     // 4 × 0.3 = 1.2.
                     SetColumn(p, 4, {"W", "F6.4", "Wt", {"0.3", "0.3", "0.3", "0.3"}});
                 },
                 CrLf({"WARNINGS:",
                       "The sum of the usable sampling weights in column Wt is 1.2. The weights "
                       "should sum to 1.0.",
                       "There is 1 warning."}),
                 0, 1, WarnWeightSum},
        RuleCase{"WholeWeightSumByColumnNumber",
                 [](Project& p) {
                     // Without a label the column is named by its number, 4. The sum 4 × 0.5 = 2
                     // is printed as 2. with a trailing point.
                     SetColumn(p, 4, {"W", "F6.4", "", {"0.5", "0.5", "0.5", "0.5"}});
                 },
                 CrLf({"The sum of the usable sampling weights in column 4 is 2.. The weights "
                       "should sum to 1.0."}),
                 0, 1, WarnWeightSum},
        RuleCase{"TinyWeightSum",
                 [](Project& p) {
                     // 0.00001 + 0.000004 = 0.000014, shown in the report as 0.00001.
                     SetColumn(p, 4, {"W", "F8.6", "Wt", {"0.00001", "0", "0", "0.000004"}});
                 },
                 CrLf({"The sum of the usable sampling weights in column Wt is 0.00001. The "
                       "weights should sum to 1.0."}),
                 0, 1, WarnWeightSum},
        RuleCase{"ValueTooWide",
                 [](Project& p) {
                     // 123.456 formatted to two decimals is 123.46, six characters against a width
                     // of 4.
                     SetColumn(p, 3, {"C", "F4.2", "Age", {"1.5", "2", "123.456", "0"}});
                 },
                 CrLf({"The following column in use contains values which exceed its specified "
                       "width after formatting: Age."}) +
                     kSkipped,
                 0, 1, WarnValuesTooWide},
        RuleCase{"ValuesTooWide",
                 [](Project& p) {
                     // -12.5 becomes -12.50, six characters against F4.2's four, and 10 in Q2 is
                     // two characters against I1's one. One warning names both columns.
                     SetColumn(p, 3, {"C", "F4.2", "Age", {"1.5", "2", "-12.5", "0"}});
                     p.sheet.setCellText(1, 2, "10");
                 },
                 CrLf({"The following columns in use contain values which exceed their "
                       "specified width after formatting: Q2, Age."}) +
                     kSkipped,
                 0, 2, WarnValuesTooWide},
        RuleCase{"NarrowCodeIsWidened",
                 [](Project& p) {
                     // No value is reported, 9.99 included, although it has four characters
                     // against F3.2's width of three.
                     SetColumn(p, 3, {"C", "F3.2", "Age", {"0.5", "1", "0.25", "9.99"}});
                 },
                 CrLf({"There are no warnings."}), 0, 0, WarnValuesTooWide, false},
        RuleCase{"CodeWiderThanTheEngineReads",
                 [](Project& p) {
                     // A width of 47 is over the 40 the statistical module reads. The X column
                     // with the same code is skipped and not reported.
                     SetColumn(p, 3, {"C", "F47.40", "Age", {"34.5", "22", "41", "50"}});
                     SetColumn(p, 4, {"X", "F47.40", "Unused", {"1", "2", "3", "4"}});
                 },
                 CrLf({"WARNINGS:",
                       "The following column in use has a format code wider than the 40 "
                       "characters the statistical module reads: Age.",
                       "   The statistical module cannot analyse these data.",
                       "There is 1 warning."}),
                 0, 1, WarnBeyondEngineLimits},
        RuleCase{"CodesAtTheEnginesWidestField",
                 [](Project& p) {
                     // A width of exactly 40 is accepted.
                     SetColumn(p, 3, {"C", "F40.30", "Age", {"34.5", "22", "41", "50"}});
                 },
                 CrLf({"There are no warnings."}), 0, 0, WarnBeyondEngineLimits, false},
        RuleCase{"MoreItemsThanTheEngineTakes",
                 [](Project& p) { AddResponses(p, 499); },
                 CrLf({"There are 501 Binary Response Variables; the statistical module "
                       "analyses at most 500.",
                       "   The statistical module cannot analyse these data.",
                       "There is 1 warning."}),
                 0, 1, WarnBeyondEngineLimits},
        RuleCase{"AsManyItemsAsTheEngineTakes",
                 [](Project& p) { AddResponses(p, 498); },
                 CrLf({"There are no warnings."}), 0, 0, WarnBeyondEngineLimits, false}),
    [](const ::testing::TestParamInfo<RuleCase>& rule) { return rule.param.name; });

TEST(ReportPathTest, ReplacesTheExtensionOfTheFileName)
{
    EXPECT_EQ(ReportPathFor("/data/study.bdc"), "/data/study.err");
    // Only the last extension is replaced.
    EXPECT_EQ(ReportPathFor("/data/study.v2.bdc"), "/data/study.v2.err");
    // A dot in a folder name is not an extension, so .err is appended.
    EXPECT_EQ(ReportPathFor("/data.d/study"), "/data.d/study.err");
    // A trailing dot is an empty extension and is replaced as well.
    EXPECT_EQ(ReportPathFor("study."), "study.err");
    EXPECT_EQ(ReportPathFor("study"), "study.err");
}

TEST_F(DataCheckFileTest, ReplacesAnOldReport)
{
    // The old report is longer than the new one, so the whole file must be replaced, not written
    // over from its start.
    test::WriteBytes(m_folder.file("study.err"), "old report that was much longer\r\n");
    Project project = ValidProject();
    const DataCheckResult result = Check(project);
    EXPECT_EQ(ReadBytes(result.reportPath),
              "There are no errors.\r\n\r\nThere are no warnings.\r\n");
    // Only the report remains in the folder; no temporary file is left.
    EXPECT_EQ(m_folder.entries(), (std::vector<std::string>{"study.err"}));
}

// A report that cannot be written is a failure naming its path, never a pass;
// no stale report and no temporary file stay behind.
TEST_F(DataCheckFileTest, ReportThatCannotBeCreatedFails)
{
    test::WriteBytes(m_folder.file("study.err"), "old report\r\n");
    // Each file step is made to fail on its own; clear drops the fault from the previous pass.
    for (FileStep step : {FileStep::Create, FileStep::Write, FileStep::Flush, FileStep::Rename}) {
        m_faults.clear();
        m_faults.inject(step);
        Project project = ValidProject();
        const DataCheckResult result = Check(project);
        EXPECT_FALSE(result.passed);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.showReport);
        // The message names the report path.
        EXPECT_NE(result.message.find(m_folder.file("study.err")), std::string::npos)
            << result.message;
        EXPECT_TRUE(m_folder.entries().empty());
    }
}

TEST_F(DataCheckFileTest, ReportPathInUseByAFolderFails)
{
    // A folder sits where the report should go.
    std::filesystem::create_directory(m_folder.file("study.err"));
    Project project = ValidProject();
    const DataCheckResult result = Check(project);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.message.empty());
    // The folder is left in place and nothing else is created beside it.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.file("study.err")));
    EXPECT_EQ(m_folder.entries(), (std::vector<std::string>{"study.err"}));
}

TEST_F(DataCheckFileTest, ReportInMissingFolderFails)
{
    Project project = ValidProject();
    // The project's folder does not exist, so the report cannot be created there.
    SetFileName(project, m_folder.file("gone/study.bdc"));
    const DataCheckResult result = Check(project);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(m_folder.file("gone/study.err")), std::string::npos);
}

// The value rules look at every row of a large sheet: a column of repeated
// values (responses, weights) and one of a different value in every row
// (ages) are each caught by a single value near the end.
TEST(DataCheckTest, ValueRulesReachTheLastRowsOfALargeSheet)
{
    constexpr int kRows = 8000;
    Project project = MakeProject({
        {"R", "I1", "Q1", {}},
        {"R", "I1", "Q2", {}},
        {"C", "F6.1", "Age", {}},
        {"W", "F10.8", "Wt", {}},
    });
    project.sheet.setRowCount(kRows);
    // Q1 holds 1 except on every third row, and Q2 alternates. Age runs 0.1, 0.2 … 800.0, all
    // within F6.1. The 8000 weights of 0.000125 sum to exactly 1.0.
    for (int r = 1; r <= kRows; ++r) {
        project.sheet.setCellText(r, 1, r % 3 ? "1" : "0");
        project.sheet.setCellText(r, 2, r % 2 ? "0" : "1");
        project.sheet.setCellText(r, 3, std::to_string(r / 10) + "." + std::to_string(r % 10));
        project.sheet.setCellText(r, 4, "0.000125");
    }
    DataCheckResult clean;
    EXPECT_EQ(BuildCheckReport(project, clean),
              CrLf({"There are no errors.", "", "There are no warnings."}));

    // The 2 still fits I1, so Q2 draws only the value warning.
    project.sheet.setCellText(7999, 2, "2");
    project.sheet.setCellText(7999, 3, "abc");
    // 123456.5 has eight characters against F6.1's width of six.
    project.sheet.setCellText(7998, 3, "123456.5");
    // 1.5 breaks the 0 to 1 range of the weight column.
    project.sheet.setCellText(7999, 4, "1.5");
    DataCheckResult late;
    EXPECT_EQ(BuildCheckReport(project, late),
              CrLf({"There are no errors.", "", "WARNINGS:",
                    "The following Binary Response Variable column contains values other than "
                    "0, 1 or 9: Q2.",
                    "   Some rows of data will be skipped.",
                    "The following column in use contains blank or non-numeric entries: Age.",
                    "   Some rows of data will be skipped.",
                    "The Sampling Weight column Wt contains values outside the permitted range "
                    "of 0 to 1.",
                    "   Some rows of data will be skipped.",
                    "The following column in use contains values which exceed its specified "
                    "width after formatting: Age.",
                    "   Some rows of data will be skipped.", "There are 4 warnings."}));
}

} // namespace
} // namespace brevol
