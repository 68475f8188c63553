#include "project/DataCheck.h"

#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "project/ProjectOperations.h"
#include "support/AtomicFile.h"
#include "support/BusyPointer.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace brevol {

namespace {

constexpr const char* kNewline = "\r\n";
constexpr const char* kRowsSkipped = "   Some rows of data will be skipped.";

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
constexpr char kSeparator = '\\';
#else
constexpr const char* kSeparators = "/";
constexpr char kSeparator = '/';
#endif

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Type letters are compared without regard to case.
bool IsType(std::string_view typeCode, char letter)
{
    return typeCode.size() == 1 && UpperAscii(typeCode[0]) == letter;
}

bool StartsWithLetter(std::string_view code, char letter)
{
    const std::string_view trimmed = TrimSpaces(code);
    return !trimmed.empty() && UpperAscii(trimmed[0]) == letter;
}

// The role the check starts from: the five known codes in upper case (so a
// lower-case code is read the way the rules read it), "X" as empty, any other
// text as typed.
std::string InitialRole(std::string_view typeCode)
{
    if (typeCode.size() == 1) {
        const char upper = UpperAscii(typeCode[0]);
        if (upper == 'X') {
            return {};
        }
        if (upper == 'R' || upper == 'C' || upper == 'F' || upper == 'W') {
            return std::string(1, upper);
        }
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

// The report's text with its two sections: each section header is written
// just before that section's first entry, and each entry counts once however
// many lines it takes.
class Report
{
public:
    void error(std::initializer_list<std::string> lines) { entry(lines, m_errors, "ERRORS:"); }
    void warning(std::initializer_list<std::string> lines)
    {
        entry(lines, m_warnings, "WARNINGS:");
    }

    // A rule that names one column or several, in singular or plural words.
    void errorListing(const ColumnList& list, const char* one, const char* more)
    {
        if (!list.empty()) {
            error({(list.count() == 1 ? one : more) + list.text()});
        }
    }
    void warningListing(const ColumnList& list, const char* one, const char* more)
    {
        if (!list.empty()) {
            warning({(list.count() == 1 ? one : more) + list.text(), kRowsSkipped});
        }
    }

    void line(const std::string& text)
    {
        m_text += text;
        m_text += kNewline;
    }

    int errors() const { return m_errors; }
    int warnings() const { return m_warnings; }
    std::string& text() { return m_text; }

private:
    void entry(std::initializer_list<std::string> lines, int& counter, const char* header)
    {
        if (counter == 0) {
            line(header);
        }
        ++counter;
        for (const std::string& text : lines) {
            line(text);
        }
    }

    std::string m_text;
    int m_errors = 0;
    int m_warnings = 0;
};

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

} // namespace

std::string WithTrailingSeparator(std::string_view folder)
{
    std::string result(folder);
    if (!result.empty() && std::string_view(kSeparators).find(result.back()) == std::string::npos) {
        result += kSeparator;
    }
    return result;
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of(kSeparators);
    std::string result(path);
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator)) {
        result.erase(dot);
    }
    return result.append(extension);
}

std::string ReportPathFor(std::string_view projectPath)
{
    return ReplaceExtension(projectPath, ".err");
}

std::string BuildCheckReport(const Project& project, DataCheckResult& result)
{
    const int columnCount = project.columnCount();
    const ModelSettings& settings = project.settings;
    auto typeOf = [&](int c) -> const std::string& { return project.column(c).typeCode; };
    auto labelOf = [&](int c) -> const std::string& { return project.column(c).label; };

    std::vector<std::string>& types = result.types;
    types.assign(static_cast<std::size_t>(columnCount), {});
    for (int c = 1; c <= columnCount; ++c) {
        types[c - 1] = InitialRole(typeOf(c));
    }
    auto reject = [&](int c) { types[c - 1].clear(); };
    std::map<int, std::string> codes; // the format codes of the columns in use, trimmed

    Report report;

    // Errors, in report order. At least two responses.
    int nResp = 0;
    for (int c = 1; c <= columnCount; ++c) {
        nResp += IsType(typeOf(c), 'R') ? 1 : 0;
    }
    if (nResp == 0) {
        report.error({"No Binary Response Variables are specified."});
    } else if (nResp == 1) {
        report.error({"At least two Binary Response Variables must be specified."});
    }

    // At least one covariate.
    bool anyCovariate = false;
    for (int c = 1; c <= columnCount; ++c) {
        anyCovariate = anyCovariate || IsType(typeOf(c), 'C');
    }
    if (!anyCovariate) {
        report.error({"No Covariates are specified."});
    }

    // One column of frequencies or weights at most; the leftmost stays.
    int weightColumns = 0;
    for (int c = 1; c <= columnCount; ++c) {
        if (IsType(typeOf(c), 'F') || IsType(typeOf(c), 'W')) {
            if (++weightColumns > 1) {
                reject(c);
            }
        }
    }
    if (weightColumns > 1) {
        report.error({std::to_string(weightColumns) +
                      " columns of Response Frequencies and/or Sampling Weights are specified. "
                      "Only one of either kind is allowed."});
    }

    // Every column in use needs a format code.
    ColumnList noFormat;
    for (int c = 1; c <= columnCount; ++c) {
        if (typeOf(c).empty() || IsType(typeOf(c), 'X')) {
            continue;
        }
        const std::string_view code = TrimSpaces(project.column(c).formatCode);
        if (code.empty()) {
            noFormat.add(labelOf(c));
            reject(c);
        } else {
            codes[c] = std::string(code);
        }
    }
    report.errorListing(
        noFormat, "The following column is in use and is missing its format specification: ",
        "The following columns are in use and are missing their format specifications: ");

    // Responses need I codes.
    ColumnList notInteger;
    for (int c = 1; c <= columnCount; ++c) {
        const std::string& code = project.column(c).formatCode;
        if (IsType(typeOf(c), 'R') && !TrimSpaces(code).empty() && !StartsWithLetter(code, 'I')) {
            notInteger.add(labelOf(c));
            reject(c);
        }
    }
    report.errorListing(
        notInteger,
        "The following Binary Response Variable column does not have an Integer Column Format: ",
        "The following Binary Response Variable columns do not have Integer Column Formats: ");

    // Covariates, frequencies and weights need F codes.
    ColumnList notFloating;
    for (int c = 1; c <= columnCount; ++c) {
        const std::string& code = project.column(c).formatCode;
        const bool needsF =
            IsType(typeOf(c), 'W') || IsType(typeOf(c), 'F') || IsType(typeOf(c), 'C');
        if (needsF && !TrimSpaces(code).empty() && !StartsWithLetter(code, 'F')) {
            notFloating.add(labelOf(c));
            reject(c);
        }
    }
    report.errorListing(notFloating,
                        "The following column does not have a Floating Point Column Format: ",
                        "The following columns do not have Floating Point Column Formats: ");

    // Responses and covariates need labels; listed by number, as there is
    // no label to show.
    ColumnList noLabel;
    for (int c = 1; c <= columnCount; ++c) {
        if ((IsType(typeOf(c), 'C') || IsType(typeOf(c), 'R')) && labelOf(c).empty()) {
            noLabel.add(std::to_string(c));
            reject(c);
        }
    }
    report.errorListing(noLabel, "The following column is in use and is missing its label: ",
                        "The following columns are in use and are missing their labels: ");

    // Data rows and Newton cycles.
    if (project.rowCount() <= 0) {
        report.error({"There are no data to analyze."});
    }
    if (TrimSpaces(settings.itn).empty()) {
        report.error({"There is no entry for the number of Newton Cycles."});
    }

    // Factor names; a name of spaces counts as labeled.
    int nLabeled = 0;
    for (const std::string& name : settings.factorNames) {
        nLabeled += name.empty() ? 0 : 1;
    }
    if (nLabeled == 0) {
        report.error({"There are no labeled Factor Names."});
    }

    // Factors that too few responses leave unusable.
    if (nLabeled >= nResp && nResp <= 1) {
        const std::string labeled = std::to_string(nLabeled);
        if (nResp == 0 && nLabeled == 1) {
            report.error({"There is 1 labeled Factor Name but no Binary Response Variables.",
                          "   The Factor will not be used."});
        } else if (nResp == 0) {
            report.error(
                {"There are " + labeled + " labeled Factor Names but no Binary Response Variables.",
                 "   None of the Factors will be used."});
        } else if (nLabeled == 1) {
            report.error({"There is 1 labeled Factor Name but only 1 Binary Response Variable.",
                          "   The Factor will not be used."});
        } else {
            report.error({"There are " + labeled +
                              " labeled Factor Names but only 1 Binary Response Variable.",
                          "   None of the Factors will be used."});
        }
    }

    // Error total.
    result.errorCount = report.errors();
    report.line(CountOf(report.errors(), "error", "errors"));
    report.line("");

    // Warnings, in report order. Only nResp - 1 factors can be used.
    if (nLabeled >= nResp && nResp >= 2) {
        report.warning(
            {"There are " + std::to_string(nLabeled) + " labeled Factor Names but only " +
                 std::to_string(nResp) + " Binary Response Variables.",
             "   Only the first " + std::to_string(nResp - 1) + " Factors will be used."});
    }

    // Factors asked for but not named.
    const int requested = RequestedFactors(settings);
    if (nLabeled < requested) {
        const int unlabeled = requested - nLabeled;
        report.warning({unlabeled == 1
                            ? std::string("There is 1 unlabeled Factor Name which will be ignored.")
                            : "There are " + std::to_string(unlabeled) +
                                  " unlabeled Factor Names which will be ignored."});
    }

    // Columns without a type.
    for (int c = 1; c <= columnCount; ++c) {
        if (typeOf(c).empty()) {
            report.warning({"Some columns do not have an identified type and will be skipped."});
            break;
        }
    }

    // The value rules below look at each column's distinct values, read once.
    std::map<int, std::vector<std::string>> distinct;
    auto valuesOf = [&](int c) -> const std::vector<std::string>& {
        auto found = distinct.find(c);
        if (found == distinct.end()) {
            found = distinct.emplace(c, DistinctColumnValues(project, c)).first;
        }
        return found->second;
    };

    // Response values other than 0, 1 and 9: every response column, also
    // those the error rules rejected.
    ColumnList unusableResponses;
    for (int c = 1; c <= columnCount; ++c) {
        if (!IsType(typeOf(c), 'R')) {
            continue;
        }
        for (const std::string& value : valuesOf(c)) {
            if (!IsZeroOneOrNine(TrimSpaces(value))) {
                unusableResponses.add(labelOf(c));
                break;
            }
        }
    }
    report.warningListing(unusableResponses,
                          "The following Binary Response Variable column contains values other "
                          "than 0, 1 or 9: ",
                          "The following Binary Response Variable columns contain values other "
                          "than 0, 1 or 9: ");

    // Blank or non-numeric values in the other columns in use.
    ColumnList nonNumeric;
    for (int c = 1; c <= columnCount; ++c) {
        if (!IsType(typeOf(c), 'W') && !IsType(typeOf(c), 'F') && !IsType(typeOf(c), 'C')) {
            continue;
        }
        for (const std::string& value : valuesOf(c)) {
            if (!IsNumber(value)) { // an empty value is not a number either
                nonNumeric.add(labelOf(c));
                break;
            }
        }
    }
    report.warningListing(nonNumeric,
                          "The following column in use contains blank or non-numeric entries: ",
                          "The following columns in use contain blank or non-numeric entries: ");

    // Frequencies or weights outside 0 to 1.
    for (int c = 1; c <= columnCount; ++c) {
        if (types[c - 1] != "F" && types[c - 1] != "W") {
            continue;
        }
        for (const std::string& value : valuesOf(c)) {
            const auto number = ParseNumber(value);
            if (number && !WithinZeroAndOne(*number)) {
                report.warning({(types[c - 1] == "F" ? std::string("The Response Frequency column ")
                                                     : std::string("The Sampling Weight column ")) +
                                    labelOf(c) +
                                    " contains values outside the permitted range of 0 to 1.",
                                kRowsSkipped});
                break;
            }
        }
        break;
    }

    // Weights that do not sum to 1.
    for (int c = 1; c <= columnCount; ++c) {
        if (types[c - 1] != "W") {
            continue;
        }
        double sum = 0.0;
        for (int r = 1; r <= project.rowCount(); ++r) {
            const auto number = ParseNumber(project.sheet.cellText(r, c));
            if (number && WithinZeroAndOne(*number)) {
                sum += *number;
            }
        }
        if (sum < 0.999 || sum > 1.001) {
            const std::string name = labelOf(c).empty() ? std::to_string(c) : labelOf(c);
            report.warning({"The sum of the usable sampling weights in column " + name + " is " +
                            SumPicture(sum) + ". The weights should sum to 1.0."});
        }
        break;
    }

    // Values too wide for their column's code.
    ColumnList tooWide;
    for (int c = 1; c <= columnCount; ++c) {
        if (types[c - 1].empty()) {
            continue;
        }
        const std::string& code = codes[c];
        const char kind = ParseFormatCode(code).kind;
        if (kind != 'A' && kind != 'I' && kind != 'F') {
            continue; // a code of no known kind has no width to exceed
        }
        // What FormatValue gives, with the code read once per column.
        const ValuePatterns patterns = FormatPatterns(code);
        auto format = [&](std::string_view value) {
            return kind == 'A' ? ApplyFieldPicture(value, patterns.width)
                               : ApplyFieldPicture(ApplyNumericPicture(value, patterns.decimals),
                                                   patterns.width);
        };
        for (const std::string& value : valuesOf(c)) {
            if (ExceedsWidth(format(TrimSpaces(value)), patterns.width)) {
                tooWide.add(labelOf(c));
                break;
            }
        }
    }
    report.warningListing(tooWide,
                          "The following column in use contains values which exceed its "
                          "specified width after formatting: ",
                          "The following columns in use contain values which exceed their "
                          "specified width after formatting: ");

    // Warning total.
    result.warningCount = report.warnings();
    report.line(CountOf(report.warnings(), "warning", "warnings"));
    return std::move(report.text());
}

DataCheckResult CheckData(Project& project, const std::string& programDirectory, bool showAlways)
{
    const BusyPointer busy;
    if (project.fileName.empty()) {
        SetFileName(project, WithTrailingSeparator(programDirectory) + "Untitled.bdc");
    }

    DataCheckResult result;
    result.reportPath = ReportPathFor(project.fileName);
    const std::string report = BuildCheckReport(project, result);

    std::string error;
    if (!WriteFileAtomically(result.reportPath, report, &error)) {
        // A report left from an earlier check would describe another state of
        // the project; remove it, but never a folder that happens to bear the name.
        std::error_code ec;
        if (std::filesystem::is_regular_file(result.reportPath, ec)) {
            std::filesystem::remove(result.reportPath, ec);
        }
        result.failure =
            "The data check report " + result.reportPath + " could not be written (" + error + ").";
        return result;
    }
    result.reportWritten = true;
    result.ok = result.errorCount == 0;
    result.showReport = showAlways || result.errorCount > 0;
    return result;
}

} // namespace brevol
