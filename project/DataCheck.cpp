#include "project/DataCheck.h"

#include "fileio/AtomicFile.h"
#include "fileio/RegularFile.h"
#include "project/CellMemo.h"
#include "project/DataCheckRules.h"
#include "project/EngineLimits.h"
#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "project/OutputGuard.h"
#include "project/PlainDecimal.h"
#include "project/ProjectOperations.h"
#include "support/BusyPointer.h"
#include "support/FileUtils.h"
#include "text/TextHelpers.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

namespace brevol {

namespace {

// The rules, in the order their entries appear in the report. The error
// rules also narrow down the usable roles, so a rule sees the rejections of
// the rules above it; the totals follow each list.
constexpr CheckRule kErrorRules[] = {
    CheckResponseCount,           // at least two responses
    CheckCovariatePresent,        // at least one covariate
    CheckOneWeightColumn,         // at most one column of frequencies or weights
    CheckFormatCodesPresent,      // every column in use has a format code
    CheckResponseCodesInteger,    // responses have I codes
    CheckOtherCodesFloatingPoint, // covariates, frequencies and weights have F codes
    CheckLabelsPresent,           // responses and covariates have labels
    CheckDataRowsPresent,         // there are rows
    CheckNewtonCyclesPresent,     // the Newton cycles are given
    CheckFactorNamesLabeled,      // at least one factor has a name
    CheckFactorsHaveResponses,    // the named factors have responses to explain
};
constexpr CheckRule kWarningRules[] = {
    WarnFactorsBeyondResponses, // only nResp - 1 factors can be used
    WarnUnlabeledFactors,       // factors asked for but not named
    WarnUntypedColumns,         // columns without a type are skipped
    WarnResponseValues,         // responses other than 0, 1 and 9
    WarnNonNumericValues,       // blank or non-numeric values in other columns
    WarnWeightRange,            // frequencies or weights outside 0 to 1
    WarnWeightSum,              // weights that do not sum to 1
    WarnValuesTooWide,          // values too wide for their column's code
    WarnBeyondEngineLimits,     // fields or items the engine refuses
};

constexpr const char* kNewline = "\r\n";
constexpr const char* kRowsSkipped = "   Some rows of data will be skipped.";

bool StartsWithLetter(std::string_view code, char letter)
{
    const std::string_view trimmed = TrimSpaces(code);
    return !trimmed.empty() && UpperAscii(trimmed[0]) == letter;
}

// The role the check starts from: the four codes in use in upper case (so a
// lower-case code is read the way the rules read it), "X" as empty, any other
// text as typed.
std::string InitialRole(std::string_view typeCode, ColumnRole role)
{
    switch (role) {
    case ColumnRole::Response:
    case ColumnRole::Covariate:
    case ColumnRole::Frequency:
    case ColumnRole::Weight:
        return std::string(TypeCodeOf(role));
    case ColumnRole::None:
    case ColumnRole::Skip:
        return {};
    case ColumnRole::Other:
        break;
    }
    return std::string(typeCode);
}

bool IsZeroOneOrNine(std::string_view value)
{
    return value == "0" || value == "1" || value == "9";
}

bool WithinZeroAndOne(double value)
{
    return value >= 0.0 && value <= 1.0;
}

// What one text tells the value rules; a function of the text alone (and
// of the column's kind and code), so a column remembers it per distinct text.
struct CellFacts
{
    bool unusableResponse = false;
    bool blankOrNonNumeric = false;
    bool outsideZeroAndOne = false;
    bool tooWide = false;
    bool usableWeight = false;
    double number = 0.0;
};

// Works out CellFacts for the cells of one column. Plain decimals, nearly
// every cell of an imported sheet, are read off their digits (PlainDecimal);
// the rest go through ParseNumber and the format code's pictures. The
// response fact is worked out for a column typed "R" only and the number for
// the weight sum for the weight column only, the one place each is asked.
class CellJudge
{
public:
    CellJudge(const Sheet& sheet, int c, const std::string& code, bool responses, bool weights)
        : m_numberCells(sheet.cellKind(c) == CellKind::Number), m_kind(ParseFormatCode(code).kind),
          m_responses(responses), m_weights(weights)
    {
        const ValuePatterns patterns = FormatPatterns(code);
        m_width = patterns.width;
        m_decimals = patterns.decimals;
    }

    void operator()(std::string_view text, CellFacts& facts) const
    {
        facts = CellFacts();
        const std::string_view trimmed = TrimSpaces(text);
        const auto plain = PlainDecimal::Read(trimmed);
        const auto parsed = plain ? std::nullopt : ParseNumber(trimmed);
        const bool isNumber = plain || parsed;
        const auto value = [&] { return plain ? plain->value() : *parsed; };
        // A number cell's value: the number its text holds within the sheet's limits.
        const auto cellValue = [&]() -> std::optional<double> {
            if (!m_numberCells || !isNumber || value() < Sheet::kMinNumber ||
                value() > Sheet::kMaxNumber) {
                return std::nullopt;
            }
            return value();
        };

        const bool within =
            plain ? plain->withinZeroAndOne() : isNumber && WithinZeroAndOne(*parsed);
        facts.blankOrNonNumeric = !isNumber;
        facts.usableWeight = isNumber && within;
        facts.outsideZeroAndOne = isNumber && !within;
        if (m_weights && facts.usableWeight) {
            facts.number = value();
        }
        if (m_responses && !IsZeroOneOrNine(trimmed)) {
            const auto response = cellValue();
            facts.unusableResponse =
                !response || (*response != 0.0 && *response != 1.0 && *response != 9.0);
        }
        switch (m_kind) {
        case 'A':
            // The text picture keeps the value whole: a number cell's value
            // in its shortest form, any other cell's text.
            if (const auto number = cellValue()) {
                facts.tooWide = Wider(ShortestDecimal(*number).size());
            } else {
                facts.tooWide = Wider(trimmed.size());
            }
            break;
        case 'I':
        case 'F':
            if (plain && m_decimals <= PlainDecimal::kMaxDecimals) {
                facts.tooWide = Wider(plain->pictureLength(m_decimals));
            } else {
                facts.tooWide = Wider(ApplyNumericPicture(trimmed, m_decimals).size());
            }
            break;
        default:
            break; // a code of no known kind has no width to exceed
        }
    }

private:
    bool Wider(std::size_t length) const { return static_cast<long long>(length) > m_width; }

    bool m_numberCells;
    char m_kind;
    bool m_responses;
    bool m_weights;
    int m_width = 0;
    int m_decimals = 0;
};

// "0.#####": at least one integer digit, up to five decimals without
// trailing zeros; the decimal point stays even for a whole number.
std::string SumPicture(double sum)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.5f", sum);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (text == "-0.") {
        text = "0.";
    }
    return text;
}

std::string CountOf(int n, const char* one, const char* more)
{
    if (n == 0) {
        return std::string("There are no ") + more + ".";
    }
    if (n == 1) {
        return std::string("There is 1 ") + one + ".";
    }
    return "There are " + std::to_string(n) + " " + more + ".";
}

// The whole-number count of factors the settings ask for: 1 when `nfac` is
// empty or not a number.
int RequestedFactors(const ModelSettings& settings)
{
    return WholeNumber(settings.nfac).value_or(1);
}

// Collects the labels of the columns a rule lists: "Age, Sex, Wt."
class ColumnList
{
public:
    void add(std::string_view name)
    {
        m_text.append(name);
        m_text += ", ";
        ++m_count;
    }
    int count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::string text() const { return m_text.substr(0, m_text.size() - 2) + "."; }

private:
    std::string m_text;
    int m_count = 0;
};

// A rule that names one column or several, in singular or plural words.
void ErrorListing(CheckReport& report, const ColumnList& list, const char* one, const char* more)
{
    if (!list.empty()) {
        report.error({(list.count() == 1 ? one : more) + list.text()});
    }
}

void WarningListing(CheckReport& report, const ColumnList& list, const char* one, const char* more)
{
    if (!list.empty()) {
        report.warning({(list.count() == 1 ? one : more) + list.text(), kRowsSkipped});
    }
}

void RunRule(CheckState& state, CheckRule rule)
{
    const int entries = state.report.errors() + state.report.warnings();
    rule(state);
    if (state.report.errors() + state.report.warnings() > entries) {
        state.reportingRules.push_back(rule);
    }
}

} // namespace

// ---- The report and the state the rules share -------------------------------

void CheckReport::error(std::initializer_list<std::string> lines)
{
    entry(lines, m_errors, "ERRORS:");
}

void CheckReport::warning(std::initializer_list<std::string> lines)
{
    entry(lines, m_warnings, "WARNINGS:");
}

void CheckReport::line(const std::string& text)
{
    m_text += text;
    m_text += kNewline;
}

void CheckReport::entry(std::initializer_list<std::string> lines, int& counter, const char* header)
{
    if (counter == 0) {
        line(header);
    }
    ++counter;
    for (const std::string& text : lines) {
        line(text);
    }
}

CheckState::CheckState(const Project& checked) : project(checked)
{
    const int columnCount = project.columnCount();
    types.assign(static_cast<std::size_t>(columnCount), {});
    typeRoles.reserve(static_cast<std::size_t>(columnCount));
    for (int c = 1; c <= columnCount; ++c) {
        typeRoles.push_back(ParseColumnRole(typeOf(c), LetterCase::Any));
        types[static_cast<std::size_t>(c - 1)] = InitialRole(typeOf(c), typeRoleOf(c));
        nResp += typeRoleOf(c) == ColumnRole::Response ? 1 : 0;
    }
    for (const std::string& name : project.settings.factorNames) {
        nLabeled += name.empty() ? 0 : 1;
    }
}

const ColumnFacts& CheckState::factsOf(int c)
{
    auto found = m_facts.find(c);
    if (found != m_facts.end()) {
        return found->second;
    }
    const Sheet& sheet = project.sheet;
    const auto code = codes.find(c);
    const CellJudge judge(sheet, c, code == codes.end() ? std::string() : code->second,
                          typeRoleOf(c) == ColumnRole::Response, roleOf(c) == "W");
    CellMemo<CellFacts> memo;
    ColumnFacts facts;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        const CellFacts& cell = memo.get(sheet.cellText(r, c), judge);
        facts.unusableResponse |= cell.unusableResponse;
        facts.blankOrNonNumeric |= cell.blankOrNonNumeric;
        facts.outsideZeroAndOne |= cell.outsideZeroAndOne;
        facts.tooWide |= cell.tooWide;
        if (cell.usableWeight) {
            facts.usableWeightSum += cell.number;
        }
    }
    return m_facts.emplace(c, facts).first->second;
}

// ---- Error rules ------------------------------------------------------------

void CheckResponseCount(CheckState& state)
{
    if (state.nResp == 0) {
        state.report.error({"No Binary Response Variables are specified."});
    } else if (state.nResp == 1) {
        state.report.error({"At least two Binary Response Variables must be specified."});
    }
}

void CheckCovariatePresent(CheckState& state)
{
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if (state.typeRoleOf(c) == ColumnRole::Covariate) {
            return;
        }
    }
    state.report.error({"No Covariates are specified."});
}

// The leftmost column of frequencies or weights stays; the others go.
void CheckOneWeightColumn(CheckState& state)
{
    int weightColumns = 0;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if (state.typeRoleOf(c) == ColumnRole::Frequency ||
            state.typeRoleOf(c) == ColumnRole::Weight) {
            if (++weightColumns > 1) {
                state.reject(c);
            }
        }
    }
    if (weightColumns > 1) {
        state.report.error({std::to_string(weightColumns) +
                            " columns of Response Frequencies and/or Sampling Weights are "
                            "specified. Only one of either kind is allowed."});
    }
}

// Every column with a type other than "X" needs a format code; the codes
// found are remembered for the value rules.
void CheckFormatCodesPresent(CheckState& state)
{
    ColumnList noFormat;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if (state.typeRoleOf(c) == ColumnRole::None || state.typeRoleOf(c) == ColumnRole::Skip) {
            continue;
        }
        const std::string_view code = TrimSpaces(state.project.column(c).formatCode);
        if (code.empty()) {
            noFormat.add(state.labelOf(c));
            state.reject(c);
        } else {
            state.codes[c] = std::string(code);
        }
    }
    ErrorListing(state.report, noFormat,
                 "The following column is in use and is missing its format specification: ",
                 "The following columns are in use and are missing their format specifications: ");
}

void CheckResponseCodesInteger(CheckState& state)
{
    ColumnList notInteger;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        const std::string& code = state.project.column(c).formatCode;
        if (state.typeRoleOf(c) == ColumnRole::Response && !TrimSpaces(code).empty() &&
            !StartsWithLetter(code, 'I')) {
            notInteger.add(state.labelOf(c));
            state.reject(c);
        }
    }
    ErrorListing(
        state.report, notInteger,
        "The following Binary Response Variable column does not have an Integer Column Format: ",
        "The following Binary Response Variable columns do not have Integer Column Formats: ");
}

void CheckOtherCodesFloatingPoint(CheckState& state)
{
    ColumnList notFloating;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        const ColumnRole type = state.typeRoleOf(c);
        const std::string& code = state.project.column(c).formatCode;
        const bool needsF = type == ColumnRole::Weight || type == ColumnRole::Frequency ||
                            type == ColumnRole::Covariate;
        if (needsF && !TrimSpaces(code).empty() && !StartsWithLetter(code, 'F')) {
            notFloating.add(state.labelOf(c));
            state.reject(c);
        }
    }
    ErrorListing(state.report, notFloating,
                 "The following column does not have a Floating Point Column Format: ",
                 "The following columns do not have Floating Point Column Formats: ");
}

// Responses and covariates are listed by number, as there is no label to show.
void CheckLabelsPresent(CheckState& state)
{
    ColumnList noLabel;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if ((state.typeRoleOf(c) == ColumnRole::Covariate ||
             state.typeRoleOf(c) == ColumnRole::Response) &&
            state.labelOf(c).empty()) {
            noLabel.add(std::to_string(c));
            state.reject(c);
        }
    }
    ErrorListing(state.report, noLabel, "The following column is in use and is missing its label: ",
                 "The following columns are in use and are missing their labels: ");
}

void CheckDataRowsPresent(CheckState& state)
{
    if (state.project.rowCount() <= 0) {
        state.report.error({"There are no data to analyze."});
    }
}

void CheckNewtonCyclesPresent(CheckState& state)
{
    if (TrimSpaces(state.project.settings.itn).empty()) {
        state.report.error({"There is no entry for the number of Newton Cycles."});
    }
}

void CheckFactorNamesLabeled(CheckState& state)
{
    if (state.nLabeled == 0) {
        state.report.error({"There are no labeled Factor Names."});
    }
}

// Factors that too few responses leave unusable.
void CheckFactorsHaveResponses(CheckState& state)
{
    const int nResp = state.nResp;
    const int nLabeled = state.nLabeled;
    if (nLabeled < nResp || nResp > 1) {
        return;
    }
    const std::string labeled = std::to_string(nLabeled);
    if (nResp == 0 && nLabeled == 1) {
        state.report.error({"There is 1 labeled Factor Name but no Binary Response Variables.",
                            "   The Factor will not be used."});
    } else if (nResp == 0) {
        state.report.error(
            {"There are " + labeled + " labeled Factor Names but no Binary Response Variables.",
             "   None of the Factors will be used."});
    } else if (nLabeled == 1) {
        state.report.error({"There is 1 labeled Factor Name but only 1 Binary Response Variable.",
                            "   The Factor will not be used."});
    } else {
        state.report.error(
            {"There are " + labeled + " labeled Factor Names but only 1 Binary Response Variable.",
             "   None of the Factors will be used."});
    }
}

// ---- Warning rules ----------------------------------------------------------

void WarnFactorsBeyondResponses(CheckState& state)
{
    if (state.nLabeled >= state.nResp && state.nResp >= 2) {
        state.report.warning(
            {"There are " + std::to_string(state.nLabeled) + " labeled Factor Names but only " +
                 std::to_string(state.nResp) + " Binary Response Variables.",
             "   Only the first " + std::to_string(state.nResp - 1) + " Factors will be used."});
    }
}

void WarnUnlabeledFactors(CheckState& state)
{
    const int requested = RequestedFactors(state.project.settings);
    if (state.nLabeled >= requested) {
        return;
    }
    const int unlabeled = requested - state.nLabeled;
    state.report.warning(
        {unlabeled == 1 ? std::string("There is 1 unlabeled Factor Name which will be ignored.")
                        : "There are " + std::to_string(unlabeled) +
                              " unlabeled Factor Names which will be ignored."});
}

// An "X" column is skipped on purpose and does not count.
void WarnUntypedColumns(CheckState& state)
{
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if (state.typeRoleOf(c) == ColumnRole::None) {
            state.report.warning(
                {"Some columns do not have an identified type and will be skipped."});
            return;
        }
    }
}

// Every response column, also those the error rules rejected.
void WarnResponseValues(CheckState& state)
{
    ColumnList unusable;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if (state.typeRoleOf(c) != ColumnRole::Response) {
            continue;
        }
        if (state.factsOf(c).unusableResponse) {
            unusable.add(state.labelOf(c));
        }
    }
    WarningListing(state.report, unusable,
                   "The following Binary Response Variable column contains values other than 0, "
                   "1 or 9: ",
                   "The following Binary Response Variable columns contain values other than 0, "
                   "1 or 9: ");
}

void WarnNonNumericValues(CheckState& state)
{
    ColumnList nonNumeric;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        const ColumnRole type = state.typeRoleOf(c);
        if (type != ColumnRole::Weight && type != ColumnRole::Frequency &&
            type != ColumnRole::Covariate) {
            continue;
        }
        if (state.factsOf(c).blankOrNonNumeric) {
            nonNumeric.add(state.labelOf(c));
        }
    }
    WarningListing(state.report, nonNumeric,
                   "The following column in use contains blank or non-numeric entries: ",
                   "The following columns in use contain blank or non-numeric entries: ");
}

// Only the leftmost usable column of frequencies or weights; blank and
// non-numeric values are left to the rule above.
void WarnWeightRange(CheckState& state)
{
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        const std::string& role = state.roleOf(c);
        if (role != "F" && role != "W") {
            continue;
        }
        if (state.factsOf(c).outsideZeroAndOne) {
            state.report.warning({(role == "F" ? std::string("The Response Frequency column ")
                                               : std::string("The Sampling Weight column ")) +
                                      state.labelOf(c) +
                                      " contains values outside the permitted range of 0 to 1.",
                                  kRowsSkipped});
        }
        return;
    }
}

// The sum of the usable weights (non-empty numbers within 0 to 1) of the one
// weight column left after the error rules.
void WarnWeightSum(CheckState& state)
{
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if (state.roleOf(c) != "W") {
            continue;
        }
        const double sum = state.factsOf(c).usableWeightSum;
        if (sum < 0.999 || sum > 1.001) {
            const std::string name =
                state.labelOf(c).empty() ? std::to_string(c) : state.labelOf(c);
            state.report.warning({"The sum of the usable sampling weights in column " + name +
                                  " is " + SumPicture(sum) + ". The weights should sum to 1.0."});
        }
        return;
    }
}

// Each usable column's values formatted with its code.
void WarnValuesTooWide(CheckState& state)
{
    ColumnList tooWide;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        if (state.roleOf(c).empty()) {
            continue;
        }
        if (state.factsOf(c).tooWide) {
            tooWide.add(state.labelOf(c));
        }
    }
    WarningListing(state.report, tooWide,
                   "The following column in use contains values which exceed its specified width "
                   "after formatting: ",
                   "The following columns in use contain values which exceed their specified "
                   "width after formatting: ");
}

// The engine refuses the whole input over one field wider than it reads or
// too many items, and says so only in its report after the run; the check
// tells before. Only the columns in use count, as only they are written.
void WarnBeyondEngineLimits(CheckState& state)
{
    const std::string cannotRun = "   The statistical module cannot analyse these data.";
    const std::string maxWidth = std::to_string(kEngineMaxWidth);
    ColumnList tooWide;
    int items = 0;
    for (int c = 1; c <= state.project.columnCount(); ++c) {
        const std::string& role = state.roleOf(c);
        if (role.empty()) {
            continue;
        }
        items += role == "R" ? 1 : 0;
        const auto code = state.codes.find(c);
        if (code != state.codes.end() && ParseFormatCode(code->second).width > kEngineMaxWidth) {
            tooWide.add(state.labelOf(c));
        }
    }
    if (!tooWide.empty()) {
        state.report.warning(
            {(tooWide.count() == 1
                  ? "The following column in use has a format code wider than the " + maxWidth +
                        " characters the statistical module reads: "
                  : "The following columns in use have format codes wider than the " + maxWidth +
                        " characters the statistical module reads: ") +
                 tooWide.text(),
             cannotRun});
    }
    if (items > kEngineMaxItems) {
        state.report.warning({"There are " + std::to_string(items) +
                                  " Binary Response Variables; the statistical module analyses "
                                  "at most " +
                                  std::to_string(kEngineMaxItems) + ".",
                              cannotRun});
    }
}

// ---- The check --------------------------------------------------------------

CheckState RunCheckRules(const Project& project)
{
    CheckState state(project);
    for (const CheckRule rule : kErrorRules) {
        RunRule(state, rule);
    }
    state.report.line(CountOf(state.report.errors(), "error", "errors"));
    state.report.line("");
    for (const CheckRule rule : kWarningRules) {
        RunRule(state, rule);
    }
    state.report.line(CountOf(state.report.warnings(), "warning", "warnings"));
    return state;
}

std::string BuildCheckReport(const Project& project, DataCheckResult& result)
{
    CheckState state = RunCheckRules(project);
    result.types = std::move(state.types);
    result.errorCount = state.report.errors();
    result.warningCount = state.report.warnings();
    return state.report.takeText();
}

std::string ReportPathFor(std::string_view projectPath)
{
    return ReplaceExtension(projectPath, ".err");
}

DataCheckResult CheckData(Project& project, const std::string& programDirectory, bool showAlways,
                          UserInterface& ui, FileFaults& faults)
{
    const BusyPointer busy(ui);
    if (project.fileName.empty()) {
        SetFileName(project, WithTrailingSeparator(programDirectory) + "Untitled.bdc");
    }

    DataCheckResult result;
    result.reportPath = ReportPathFor(project.fileName);
    if (SameFileOnDisk(result.reportPath, project.fileName)) {
        result.ok = false;
        result.message = OutputOverSourceMessage(result.reportPath, project.fileName);
        return result;
    }
    const std::string report = BuildCheckReport(project, result);

    const Result written = WriteFileAtomically(result.reportPath, report, faults);
    if (!written.ok) {
        // A report left from an earlier check would describe another state of
        // the project; remove it, but never a folder that happens to bear the name.
        std::error_code ec;
        if (std::filesystem::is_regular_file(result.reportPath, ec)) {
            std::filesystem::remove(result.reportPath, ec);
        }
        result.ok = false;
        result.message = "The data check report " + result.reportPath + " could not be written (" +
                         written.message + ").";
        return result;
    }
    result.passed = result.errorCount == 0;
    result.showReport = showAlways || result.errorCount > 0;
    return result;
}

} // namespace brevol
