#include "project/EngineInput.h"

#include "fileio/AtomicFile.h"
#include "fileio/RegularFile.h"
#include "project/CellMemo.h"
#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "project/OutputGuard.h"
#include "project/PlainDecimal.h"
#include "support/FileUtils.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <optional>

namespace brevol {

namespace {

constexpr const char* kNewline = "\r\n";
constexpr std::size_t kNameField = 9;
constexpr std::size_t kNamesPerLine = 8;
constexpr std::size_t kTitleLength = 80;
constexpr std::size_t kRowCountField = 10;
// Rows longer than this (absurd widths) are not reserved for; the file
// simply grows with the rows that pass.
constexpr std::size_t kReservedRowLengthLimit = 4096;
// The rows laid out at a time: about a megabyte, at most 4096 rows.
constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kMaxBlockRows = 4096;

// A column of response frequencies or of sampling weights: one value per data
// row, 0 … 1.
bool WeighsRows(ColumnRole role)
{
    return role == ColumnRole::Frequency || role == ColumnRole::Weight;
}

struct ListColumn
{
    int sheetColumn = 0;
    ColumnRole role = ColumnRole::Response;
    std::string code; // trimmed; F codes too narrow for their decimals widened
    int width = 0;
    int decimals = 0;
    bool numeric = false; // an I or F code, as the check requires
};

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

ListColumn MakeListColumn(const Project& project, int c, ColumnRole role)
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
    // The check's roles are the upper-case codes.
    auto roleOf = [&](int c) { return ParseColumnRole(types[c - 1]); };

    std::vector<ListColumn> list;
    for (int c = 1; c <= columnCount; ++c) {
        if (roleOf(c) == ColumnRole::Response) {
            list.push_back(MakeListColumn(project, c, ColumnRole::Response));
        }
    }
    nResp = static_cast<int>(list.size());
    for (int c = 1; c <= columnCount; ++c) {
        if (roleOf(c) == ColumnRole::Covariate) {
            list.push_back(MakeListColumn(project, c, ColumnRole::Covariate));
        }
    }
    nCov = static_cast<int>(list.size()) - nResp;
    weightKind = 0;
    for (int c = 1; c <= columnCount; ++c) {
        if (WeighsRows(roleOf(c))) {
            weightKind = roleOf(c) == ColumnRole::Frequency ? 2 : 1;
            list.push_back(MakeListColumn(project, c, roleOf(c)));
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
        while (end < list.size() && EqualsIgnoringAsciiCase(list[end].code, list[start].code)) {
            ++end;
        }
        if (start > 0) {
            line += ",";
        }
        if (end - start > 1) {
            line += std::to_string(end - start);
        }
        line += UpperAscii(list[start].code);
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

// What a cell gives the row, worked out once per distinct text of a column
// (CellMemo): nearly every cell of an imported sheet is a plain decimal in
// an I or F column, tested and formatted from its digits; any other cell
// goes the general way.
struct CellField
{
    enum class Kind : std::uint8_t
    {
        General,  // not worked out here: test and format the text in full
        Unusable, // fails a test: the row is skipped
        Picture   // the value's numeric picture, to be right-aligned in the field
    };
    Kind kind = Kind::General;
    std::uint8_t length = 0;
    char picture[PlainDecimal::kPictureCapacity];
};

class CellFielder
{
public:
    explicit CellFielder(const ListColumn& column) : m_column(column) {}

    void operator()(std::string_view cellText, CellField& field) const
    {
        field.kind = CellField::Kind::General;
        const std::string_view text = TrimSpaces(cellText);
        if (!m_column.numeric || m_column.decimals > PlainDecimal::kMaxDecimals) {
            return;
        }
        const auto plain = PlainDecimal::Read(text);
        if (!plain) {
            return;
        }
        field.kind = CellField::Kind::Unusable;
        if (m_column.role == ColumnRole::Response && text != "0" && text != "1" && text != "9") {
            return;
        }
        if (WeighsRows(m_column.role) && !plain->withinZeroAndOne()) {
            return;
        }
        const std::size_t length = plain->writePicture(m_column.decimals, field.picture);
        if (static_cast<long long>(length) <= m_column.width) {
            field.kind = CellField::Kind::Picture;
            field.length = static_cast<std::uint8_t>(length);
        }
    }

private:
    const ListColumn& m_column;
};

// The general way for one value: its field, or nothing when it fails a test.
std::optional<std::string> GeneralField(const ListColumn& column, std::string_view text)
{
    const auto number = ParseNumber(text);
    if (!number) {
        return std::nullopt;
    }
    if (column.role == ColumnRole::Response && text != "0" && text != "1" && text != "9") {
        return std::nullopt; // compared as text: 1.0 or 01 is not a response the engine reads
    }
    if (WeighsRows(column.role) && (*number < 0.0 || *number > 1.0)) {
        return std::nullopt;
    }
    // What FormatValue gives, with the code read once per column rather than
    // once per cell.
    std::string formatted =
        column.numeric ? ApplyFieldPicture(ApplyNumericPicture(text, column.decimals), column.width)
                       : FormatValue(text, column.code);
    if (ExceedsWidth(formatted, column.width)) {
        return std::nullopt;
    }
    return formatted;
}

// Appends the data rows and returns how many were written. Every row written
// has the same layout (each field exactly its width W, then CR LF), so the
// rows are laid out a block at a time and filled column by column, the order
// in which the sheet stores its cells; rows with a value that fails a test
// are taken out before the next block.
std::int64_t AppendDataRows(std::string& out, const Project& project,
                            const std::vector<ListColumn>& list)
{
    std::vector<std::size_t> fieldEnds; // offset of each field's end within a row
    std::size_t rowLength = 0;
    for (const ListColumn& column : list) {
        rowLength += static_cast<std::size_t>(std::max(column.width, 0));
        fieldEnds.push_back(rowLength);
    }
    rowLength += 2;
    const int rowCount = std::max(project.rowCount(), 0);
    if (rowLength <= kReservedRowLengthLimit) {
        out.reserve(out.size() + static_cast<std::size_t>(rowCount) * rowLength);
    }
    const int blockRows =
        static_cast<int>(std::clamp<std::size_t>(kBlockBytes / rowLength, 1, kMaxBlockRows));

    std::vector<CellMemo<CellField>> memos(list.size());
    std::vector<char> skipped;
    std::int64_t written = 0;
    for (int first = 1; first <= rowCount; first += blockRows) {
        const int count = std::min(blockRows, rowCount - first + 1);
        const std::size_t base = out.size();
        // Spaces are the fields' padding; each value goes over its field's end.
        out.append(static_cast<std::size_t>(count) * rowLength, ' ');
        char* const rows = out.data() + base;
        skipped.assign(static_cast<std::size_t>(count), 0);
        for (std::size_t j = 0; j < list.size(); ++j) {
            const ListColumn& column = list[j];
            const CellFielder fielder(column);
            for (int i = 0; i < count; ++i) {
                if (skipped[i]) {
                    continue;
                }
                const std::string_view text = project.sheet.cellText(first + i, column.sheetColumn);
                const CellField& field = memos[j].get(text, fielder);
                char* const fieldEnd =
                    rows + static_cast<std::size_t>(i) * rowLength + fieldEnds[j];
                if (field.kind == CellField::Kind::Picture) {
                    std::copy(field.picture, field.picture + field.length, fieldEnd - field.length);
                } else if (field.kind == CellField::Kind::Unusable) {
                    skipped[i] = 1;
                } else if (const auto general = GeneralField(column, TrimSpaces(text))) {
                    std::copy(general->begin(), general->end(), fieldEnd - general->size());
                } else {
                    skipped[i] = 1;
                }
            }
        }
        std::size_t kept = 0;
        for (int i = 0; i < count; ++i) {
            if (skipped[i]) {
                continue;
            }
            char* const row = rows + static_cast<std::size_t>(i) * rowLength;
            row[rowLength - 2] = '\r';
            row[rowLength - 1] = '\n';
            if (kept != static_cast<std::size_t>(i)) {
                std::copy(row, row + rowLength, rows + kept * rowLength);
            }
            ++kept;
        }
        out.resize(base + kept * rowLength);
        written += static_cast<std::int64_t>(kept);
    }
    return written;
}

} // namespace

std::string EngineInputPathFor(const Project& project, const std::string& programDirectory)
{
    std::string name = StripExtension(FileNamePart(project.fileName));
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
        if (column.role == ColumnRole::Response) {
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
        if (column.role == ColumnRole::Covariate) {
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

    rowsWritten = list.empty() ? 0 : AppendDataRows(out, project, list);
    const std::string count = std::to_string(rowsWritten);
    out.replace(countField, count.size(), count);
    return out;
}

EngineInputResult WriteEngineInput(const Project& project, const std::vector<std::string>& types,
                                   const std::string& programDirectory, FileFaults& faults)
{
    EngineInputResult result;
    result.path = EngineInputPathFor(project, programDirectory);
    if (SameFileOnDisk(result.path, project.fileName)) {
        result.ok = false;
        result.message = OutputOverSourceMessage(result.path, project.fileName);
        return result;
    }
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
