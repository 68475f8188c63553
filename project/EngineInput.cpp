#include "project/EngineInput.h"

#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "support/AtomicFile.h"
#include "support/FileUtils.h"

#include <algorithm>

namespace brevol {

namespace {

constexpr const char* kNewline = "\r\n";
constexpr std::size_t kNameField = 9;
constexpr std::size_t kNamesPerLine = 8;
constexpr std::size_t kTitleLength = 80;
constexpr std::size_t kRowCountField = 10;

#ifdef _WIN32
constexpr const char* kSeparators = "\\/:";
#else
constexpr const char* kSeparators = "/";
#endif

enum class Role
{
    Response = 1,
    Covariate = 2,
    Weight = 3 // response frequency or sampling weight
};

struct ListColumn
{
    int sheetColumn = 0;
    Role role = Role::Response;
    std::string code; // trimmed; F codes too narrow for their decimals widened
    int width = 0;
    int decimals = 0;
    bool numeric = false; // an I or F code, as the check requires
};

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperAscii(x) == UpperAscii(y);
           });
}

std::string Upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), UpperAscii);
    return result;
}

// An F code whose width cannot hold its decimals is written with the width
// its values take (F3.2 becomes F4.2), keeping the letter's case.
std::string WidenedCode(std::string_view trimmedCode)
{
    if (trimmedCode.empty() || UpperAscii(trimmedCode[0]) != 'F') {
        return std::string(trimmedCode);
    }
    const ParsedFormatCode parsed = ParseFormatCode(trimmedCode);
    if (parsed.decimals >= 1 && parsed.width < parsed.decimals + 2) {
        return std::string(1, trimmedCode[0]) + std::to_string(parsed.decimals + 2) + "." +
               std::to_string(parsed.decimals);
    }
    return std::string(trimmedCode);
}

ListColumn MakeListColumn(const Project& project, int c, Role role)
{
    ListColumn column;
    column.sheetColumn = c;
    column.role = role;
    column.code = WidenedCode(TrimSpaces(project.column(c).formatCode));
    const ValuePatterns patterns = FormatPatterns(column.code);
    column.width = patterns.width;
    column.decimals = patterns.decimals;
    const char kind = ParseFormatCode(column.code).kind;
    column.numeric = kind == 'I' || kind == 'F';
    return column;
}

// Responses, then covariates, each in sheet order, then the one column of
// frequencies or weights. `weightKind` is 2 for frequencies, 1 for weights,
// 0 without such a column.
std::vector<ListColumn> ColumnList(const Project& project, const std::vector<std::string>& types,
                                   int& nResp, int& nCov, int& weightKind)
{
    const int columnCount = std::min(project.columnCount(), static_cast<int>(types.size()));
    auto roleIs = [&](int c, const char* code) { return types[c - 1] == code; };

    std::vector<ListColumn> list;
    for (int c = 1; c <= columnCount; ++c) {
        if (roleIs(c, "R")) {
            list.push_back(MakeListColumn(project, c, Role::Response));
        }
    }
    nResp = static_cast<int>(list.size());
    for (int c = 1; c <= columnCount; ++c) {
        if (roleIs(c, "C")) {
            list.push_back(MakeListColumn(project, c, Role::Covariate));
        }
    }
    nCov = static_cast<int>(list.size()) - nResp;
    weightKind = 0;
    for (int c = 1; c <= columnCount; ++c) {
        if (roleIs(c, "F") || roleIs(c, "W")) {
            weightKind = roleIs(c, "F") ? 2 : 1;
            list.push_back(MakeListColumn(project, c, Role::Weight));
            break;
        }
    }
    return list;
}

// Line breaks inside a setting would shift every later line the engine reads.
std::string OnOneLine(std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), '\r', ' ');
    std::replace(result.begin(), result.end(), '\n', ' ');
    return result;
}

// A name in its 9-character field. The editors keep names to 8 characters;
// a longer one is cut so that the fields after it stay where the engine
// reads them.
std::string NameField(std::string_view name)
{
    std::string field = OnOneLine(name.substr(0, kNameField - 1));
    field.resize(kNameField, ' ');
    return field;
}

// Eight names to a line; no empty line after a full one, none for no names.
void WriteNames(std::string& out, const std::vector<std::string>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        out += NameField(names[i]);
        if ((i + 1) % kNamesPerLine == 0) {
            out += kNewline;
        }
    }
    if (names.size() % kNamesPerLine != 0) {
        out += kNewline;
    }
}

std::string FormatLine(const std::vector<ListColumn>& list)
{
    std::string line = "(";
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = start + 1;
        while (end < list.size() && EqualIgnoringCase(list[end].code, list[start].code)) {
            ++end;
        }
        if (start > 0) {
            line += ",";
        }
        if (end - start > 1) {
            line += std::to_string(end - start);
        }
        line += Upper(list[start].code);
        start = end;
    }
    return line + ")";
}

// The factors the engine can use: those asked for and named, and never as
// many as the responses.
int FactorsUsed(const ModelSettings& settings, int nResp)
{
    const int requested = WholeNumber(settings.nfac).value_or(1);
    int blank = 0;
    for (int i = 0; i < requested; ++i) {
        const bool named = i < static_cast<int>(settings.factorNames.size()) &&
                           !TrimSpaces(settings.factorNames[i]).empty();
        blank += named ? 0 : 1;
    }
    return std::max(0, std::min(requested - blank, nResp - 1));
}

// Appends the row's formatted values, or leaves `out` as it was and returns
// false when a value fails a test.
bool AppendRow(std::string& out, const Project& project, const std::vector<ListColumn>& list,
               int row)
{
    const std::size_t rowStart = out.size();
    for (const ListColumn& column : list) {
        const std::string_view text = TrimSpaces(project.sheet.cellText(row, column.sheetColumn));
        const auto number = ParseNumber(text);
        bool usable = number.has_value();
        if (usable && column.role == Role::Response) {
            // Compared as text: 1.0 or 01 is not a response the engine reads.
            usable = text == "0" || text == "1" || text == "9";
        } else if (usable && column.role == Role::Weight) {
            usable = *number >= 0.0 && *number <= 1.0;
        }
        if (usable) {
            // What FormatValue gives, with the code read once per column
            // rather than once per cell.
            const std::string formatted =
                column.numeric
                    ? ApplyFieldPicture(ApplyNumericPicture(text, column.decimals), column.width)
                    : FormatValue(text, column.code);
            usable = !ExceedsWidth(formatted, column.width);
            out += formatted;
        }
        if (!usable) {
            out.resize(rowStart);
            return false;
        }
    }
    out += kNewline;
    return true;
}

} // namespace

std::string EngineInputPathFor(const Project& project, const std::string& programDirectory)
{
    const std::string& path = project.fileName;
    const std::size_t separator = path.find_last_of(kSeparators);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    name = ReplaceExtension(name, "");
    if (name.empty()) {
        name = "Untitled";
    }
    return WithTrailingSeparator(programDirectory) + name + ".brv";
}

std::string BuildEngineInput(const Project& project, const std::vector<std::string>& types,
                             std::int64_t& rowsWritten)
{
    const ModelSettings& settings = project.settings;
    int nResp = 0;
    int nCov = 0;
    int weightKind = 0;
    const std::vector<ListColumn> list = ColumnList(project, types, nResp, nCov, weightKind);
    const int nFactors = FactorsUsed(settings, nResp);

    std::string out;
    out += OnOneLine(std::string_view(settings.title).substr(0, kTitleLength));
    out += kNewline;
    out += std::to_string(nFactors) + " " + std::to_string(nResp) + " 10 " + std::to_string(nCov) +
           " 1 2 5 " + OnOneLine(TrimSpaces(settings.itn)) + " 0 0.0 T " +
           std::to_string(weightKind);
    out += kNewline;

    std::vector<std::string> names;
    for (const ListColumn& column : list) {
        if (column.role == Role::Response) {
            names.push_back(project.column(column.sheetColumn).label);
        }
    }
    WriteNames(out, names);

    names.clear();
    for (const std::string& name : settings.factorNames) {
        if (static_cast<int>(names.size()) == nFactors) {
            break;
        }
        // The same test as the count of named factors, so the names written
        // are the named ones, never a blank one in place of a later name.
        if (!TrimSpaces(name).empty()) {
            names.push_back(name);
        }
    }
    for (const ListColumn& column : list) {
        if (column.role == Role::Covariate) {
            names.push_back(project.column(column.sheetColumn).label);
        }
    }
    WriteNames(out, names);

    out += FormatLine(list);
    out += kNewline;

    // The count is known only after the rows; its field is filled in then.
    const std::size_t countField = out.size();
    out.append(kRowCountField, ' ');
    out += kNewline;

    rowsWritten = 0;
    if (!list.empty()) {
        for (int row = 1; row <= project.rowCount(); ++row) {
            rowsWritten += AppendRow(out, project, list, row) ? 1 : 0;
        }
    }
    const std::string count = std::to_string(rowsWritten);
    out.replace(countField, count.size(), count);
    return out;
}

EngineInputResult WriteEngineInput(const Project& project, const std::vector<std::string>& types,
                                   const std::string& programDirectory, FileFaults& faults)
{
    EngineInputResult result;
    result.path = EngineInputPathFor(project, programDirectory);
    const std::string bytes = BuildEngineInput(project, types, result.rowsWritten);
    const Result written = WriteFileAtomically(result.path, bytes, faults);
    if (!written.ok) {
        result.ok = false;
        result.message = "The engine input file " + result.path + " could not be written (" +
                         written.message + ").";
        result.rowsWritten = 0;
    }
    return result;
}

} // namespace brevol
