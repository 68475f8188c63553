/*
 * Implements the column and sheet operations on a Project: the default sheet, the caption taken
 * from a path, column typing with automatic fill, relabelling, format-code normalisation, cell
 * kinds derived from format codes, a column's distinct values and trimming. Column attributes
 * (typeCode, formatCode, label) sit in project.column(c) and the cells in project.sheet. Several
 * operations feed each other: RelabelColumns always ends with NormalizeFormatCodes, and
 * FormatColumn turns a column's format code into the sheet's cell kind, retyping textual columns
 * as "X".
 */
#include "project/ProjectOperations.h"

#include "project/NumberText.h"
#include "text/TextHelpers.h"

#include <set>

namespace brevol {

namespace {

constexpr int kNewSheetSize = 20;

// Columns run from 1 to columnCount; this guard is what makes out-of-range columns a no-op in the
// public operations.
bool IsColumn(const Project& project, int column)
{
    return column >= 1 && column <= project.columnCount();
}

// substr clamps when the label is shorter than the prefix, so a short label simply fails the
// comparison; "Col 12" with prefix "Col " passes "12" to IsNumber.
bool HasNumberAfter(std::string_view label, std::string_view prefix)
{
    return label.substr(0, prefix.size()) == prefix && IsNumber(label.substr(prefix.size()));
}

// Compares the first character without regard to case, so "i4" and "I4" both match 'I'; an empty
// code never matches.
bool IsFirstLetter(std::string_view code, char letter)
{
    return !code.empty() && UpperAscii(code.front()) == letter;
}

// The order of the tests decides mixed codes: any "A" makes the column textual before "I" or "F"
// are looked at, and a code holding both "I" and "F" is treated as "I". For "F8.2" the dot is at 2
// and WholeNumber("2") gives 2 decimals; "F8" or "F8.x" give 0.
void FormatColumn(Project& project, int column)
{
    ColumnAttributes& spec = project.column(column);
    const std::string upper = UpperAscii(spec.formatCode);
    if (upper.find('A') != std::string::npos) {
        // textual, below
    } else if (upper.find('I') != std::string::npos) {
        project.sheet.setCellKind(column, CellKind::Number, 0);
        return;
    } else if (upper.find('F') != std::string::npos) {
        const auto dot = upper.find('.');
        const auto decimals =
            dot == std::string::npos ? std::optional<int>(0) : WholeNumber(upper.substr(dot + 1));
        project.sheet.setCellKind(column, CellKind::Number, decimals.value_or(0));
        return;
    }
    project.sheet.setCellKind(column, CellKind::Text);
    spec.typeCode = "X";
}

} // namespace

// The "Col c" labels count as automatic, so a later RelabelColumns may replace them.
Project NewProject()
{
    Project project;
    project.sheet = Sheet(kNewSheetSize, kNewSheetSize);
    for (int c = 1; c <= kNewSheetSize; ++c) {
        project.column(c).label = "Col " + std::to_string(c);
    }
    return project;
}

// On Windows a drive colon is used only when there is no slash at all: "C:data.bdc" gives
// "data.bdc". A path with no separator is its own caption.
std::string CaptionOf(std::string_view path)
{
#ifdef _WIN32
    auto separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) {
        separator = path.find_last_of(':');
    }
#else
    const auto separator = path.find_last_of('/');
#endif
    const std::string_view name =
        separator == std::string_view::npos ? path : path.substr(separator + 1);
    return std::string(TrimSpaces(name));
}

void SetFileName(Project& project, const std::string& path)
{
    project.fileName = path;
    project.caption = CaptionOf(path);
    project.namedAfterImport = false;
}

// `old` is copied before the overwrite because both the `modified` test and the fill test need it.
// The fill only writes columns whose typeCode is empty and does not set `modified` itself. Example
// with five untyped columns: index 0 on column 3 types columns 1 to 3 as "R"; index 1 on column 3
// types columns 3 to 5 as "C".
void SetColumnType(Project& project, int column, int index)
{
    if (!IsColumn(project, column) || index < -1 || index >= kTypeIndexCount) {
        return;
    }
    const std::string old = project.column(column).typeCode;
    project.column(column).typeCode = TypeCodeForIndex(index);
    if (project.column(column).typeCode != old) {
        project.modified = true;
    }
    if (index == 0 && ParseColumnRole(old) != ColumnRole::Response) {
        for (int c = column; c >= 1; --c) {
            if (project.column(c).typeCode.empty()) {
                project.column(c).typeCode = "R";
            }
        }
    } else if (index == 1) {
        for (int c = column; c <= project.columnCount(); ++c) {
            if (project.column(c).typeCode.empty()) {
                project.column(c).typeCode = "C";
            }
        }
    }
}

// The prefixes include the space, so "Col3" is not automatic while "Col 3" is.
bool IsAutomaticLabel(std::string_view label)
{
    return label.empty() || HasNumberAfter(label, "Col ") || HasNumberAfter(label, "Cov ") ||
           HasNumberAfter(label, "Resp ");
}

// The numbering counts only the automatically labelled columns of each role. Example: R, R
// labelled "Age", R gives "Resp 1", "Age", "Resp 2". None and Skip columns get their position, and
// Frequency, Weight and Other keep their label.
void RelabelColumns(Project& project)
{
    int responses = 1;
    int covariates = 1;
    for (int c = 1; c <= project.columnCount(); ++c) {
        ColumnAttributes& spec = project.column(c);
        if (!IsAutomaticLabel(spec.label)) {
            continue;
        }
        switch (spec.role()) {
        case ColumnRole::Response:
            spec.label = "Resp " + std::to_string(responses++);
            break;
        case ColumnRole::Covariate:
            spec.label = "Cov " + std::to_string(covariates++);
            break;
        case ColumnRole::None:
        case ColumnRole::Skip:
            spec.label = "Col " + std::to_string(c);
            break;
        case ColumnRole::Frequency:
        case ColumnRole::Weight:
        case ColumnRole::Other:
            break;
        }
    }
    NormalizeFormatCodes(project);
}

// Rewritten codes are built from the trimmed text, so surrounding spaces vanish on rewrite. "F8.2"
// on a response column is left as it is.
void NormalizeFormatCodes(Project& project)
{
    for (int c = 1; c <= project.columnCount(); ++c) {
        ColumnAttributes& spec = project.column(c);
        const std::string_view code = TrimSpaces(spec.formatCode);
        // The type cell is read trimmed here.
        const ColumnRole role = ParseColumnRole(TrimSpaces(spec.typeCode));
        if (role == ColumnRole::Response && IsFirstLetter(code, 'F')) {
            const auto dot = code.find('.');
            if (dot == std::string_view::npos) {
                spec.formatCode = "I" + std::string(code.substr(1));
            } else if (WholeNumber(code.substr(dot + 1)).value_or(0) == 0) {
                // "F8." and "F8.x" read as no decimals, as everywhere else.
                spec.formatCode = "I" + std::string(code.substr(1, dot - 1));
            }
        } else if (role != ColumnRole::None && role != ColumnRole::Response &&
                   role != ColumnRole::Skip && IsFirstLetter(code, 'I')) {
            // "I4" becomes "F4.0"; "i4" likewise, because only the first letter is replaced.
            spec.formatCode = "F" + std::string(code.substr(1)) + ".0";
        }
    }
}

// Values other than kEveryColumn and a valid column do nothing.
void ApplyColumnFormats(Project& project, int which)
{
    if (which == kEveryColumn) {
        for (int c = 1; c <= project.columnCount(); ++c) {
            FormatColumn(project, c);
        }
    } else if (IsColumn(project, which)) {
        FormatColumn(project, which);
    }
}

// The std::set sorts by plain string order, so "10" comes before "9", and the one empty value of
// blank cells comes first. A number column's cell whose value cannot be read falls back to its raw
// text. std::less<> lets find take the string_view without building a string.
std::vector<std::string> DistinctColumnValues(const Project& project, int column)
{
    if (!IsColumn(project, column)) {
        return {};
    }
    const Sheet& sheet = project.sheet;
    const bool numbers = sheet.cellKind(column) == CellKind::Number;
    std::set<std::string, std::less<>> values;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        const std::string_view text = sheet.cellText(r, column);
        if (text.empty()) {
            values.emplace();
            continue;
        }
        if (numbers) {
            if (const auto value = sheet.cellValue(r, column)) {
                values.insert(ShortestDecimal(*value));
                continue;
            }
        }
        if (values.find(text) == values.end()) {
            values.emplace(text);
        }
    }
    return {values.begin(), values.end()};
}

// For a sheet with no text both counts are 0 and the sheet becomes 0 x 0.
void TrimSheetToData(Project& project)
{
    const int rows = project.sheet.lastRowWithData();
    const int columns = project.sheet.lastColumnWithData();
    project.sheet.setRowCount(rows);
    project.sheet.setColumnCount(columns);
    project.sheet.compact();
}

// Relies on lastRowWithData returning 0 when no cell holds text, as TrimSheetToData does.
bool IsSheetEmpty(const Project& project)
{
    return project.sheet.lastRowWithData() == 0;
}

} // namespace brevol
