#pragma once

#include "project/Project.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brevol {

struct CheckState;

// One rule of the check: it looks at the state, writes its entry into the
// report when the project breaks it, and (error rules) rejects columns.
using CheckRule = void (*)(CheckState&);

// The data check's report as the rules write it: each section header is
// written just before that section's first entry, and an entry counts once
// however many lines it takes.
class CheckReport
{
public:
    void error(std::initializer_list<std::string> lines);
    void warning(std::initializer_list<std::string> lines);
    // A line outside any entry (the totals and the empty line between the
    // sections).
    void line(const std::string& text);

    int errors() const { return m_errors; }
    int warnings() const { return m_warnings; }
    const std::string& text() const { return m_text; }
    std::string takeText() { return std::move(m_text); }

private:
    void entry(std::initializer_list<std::string> lines, int& counter, const char* header);

    std::string m_text;
    int m_errors = 0;
    int m_warnings = 0;
};

// What the value rules ask of a column's cells, gathered in one pass over
// them. The rules speak of the column's distinct values: a number cell's
// value is the number it holds (1.0 and 01 are both 1), any other cell's its
// text; a blank cell is an empty value.
struct ColumnFacts
{
    // A value, trimmed, other than 0, 1 or 9 (worked out for columns typed "R" only).
    bool unusableResponse = false;
    // A value, trimmed, that is empty or not a number.
    bool blankOrNonNumeric = false;
    // A value that is a number outside 0 … 1.
    bool outsideZeroAndOne = false;
    // A value wider than the column's remembered code after formatting.
    bool tooWide = false;
    // The sum, row by row, of the numbers within 0 … 1 (for the "W" column only).
    double usableWeightSum = 0.0;
};

// What the rules share while the check runs. Type letters are compared
// without regard to case; "the type" of a column is the text of its type row.
struct CheckState
{
    explicit CheckState(const Project& checked);

    const Project& project;
    // The usable role of every column (types[c - 1] for column c): the type
    // row's code, "X" as empty; the error rules empty the entries of the
    // columns they reject.
    std::vector<std::string> types;
    // The role of every column's type code, letters in either case
    // (typeRoles[c - 1] for column c), parsed once when the check starts.
    std::vector<ColumnRole> typeRoles;
    // The trimmed format codes of the columns in use, remembered by the rule
    // that requires them.
    std::map<int, std::string> codes;
    int nResp = 0;    // columns of type "R"
    int nLabeled = 0; // factor names that are not empty (spaces count as a name)
    CheckReport report;
    // The rules that wrote an entry, in report order.
    std::vector<CheckRule> reportingRules;

    const std::string& typeOf(int c) const { return project.column(c).typeCode; }
    ColumnRole typeRoleOf(int c) const { return typeRoles[static_cast<std::size_t>(c - 1)]; }
    const std::string& labelOf(int c) const { return project.column(c).label; }
    void reject(int c) { types[static_cast<std::size_t>(c - 1)].clear(); }
    const std::string& roleOf(int c) const { return types[static_cast<std::size_t>(c - 1)]; }
    // The facts of column c, gathered once per check after the error rules
    // (the width is that of the code they remembered).
    const ColumnFacts& factsOf(int c);

private:
    std::map<int, ColumnFacts> m_facts;
};

// Error rules, in report order (DataCheck.cpp lists them).
void CheckResponseCount(CheckState& state);
void CheckCovariatePresent(CheckState& state);
void CheckOneWeightColumn(CheckState& state);
void CheckFormatCodesPresent(CheckState& state);
void CheckResponseCodesInteger(CheckState& state);
void CheckOtherCodesFloatingPoint(CheckState& state);
void CheckLabelsPresent(CheckState& state);
void CheckDataRowsPresent(CheckState& state);
void CheckNewtonCyclesPresent(CheckState& state);
void CheckFactorNamesLabeled(CheckState& state);
void CheckFactorsHaveResponses(CheckState& state);

// Warning rules, in report order.
void WarnFactorsBeyondResponses(CheckState& state);
void WarnUnlabeledFactors(CheckState& state);
void WarnUntypedColumns(CheckState& state);
void WarnResponseValues(CheckState& state);
void WarnNonNumericValues(CheckState& state);
void WarnWeightRange(CheckState& state);
void WarnWeightSum(CheckState& state);
void WarnValuesTooWide(CheckState& state);
void WarnBeyondEngineLimits(CheckState& state);

// Runs every rule in report order, with the error and warning totals, on a
// project that already has its file name.
CheckState RunCheckRules(const Project& project);

} // namespace brevol
