#include "project/ProjectFile.h"

#include "project/FormulaText.h"
#include "project/NumberText.h"
#include "project/ProjectOperations.h"
#include "project/SheetFormulas.h"
#include "support/AtomicFile.h"
#include "support/RegularFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

namespace brevol {

namespace {

constexpr std::string_view kFileType = "Brevol project";
constexpr const char* kNewline = "\r\n";

// --- Writing -------------------------------------------------------------

// Writes an 8-bit text as a JSON string. Every byte becomes the code point of
// the same number, so any byte survives the round trip and the file stays
// valid UTF-8 whatever code page the texts are in.
void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    out += '"';
}

void AppendMember(std::string& out, std::string_view key, std::string_view value)
{
    AppendJsonString(out, key);
    out += ": ";
    AppendJsonString(out, value);
}

// The packed attributes of the row-header column and of the data columns.
struct Attributes
{
    std::string rowHeaderFormat;
    std::string rowHeaderNote;
    std::vector<std::string> notes; // one per data column
};

int FactorCountToStore(const Project& project)
{
    const auto nfac = WholeNumber(project.settings.nfac);
    return std::clamp(nfac.value_or(1), 0, project.columnCount());
}

Attributes PackSettings(Project& project)
{
    ModelSettings& settings = project.settings;
    if (settings.nfac.empty()) {
        settings.nfac = "1";
    }
    Attributes attributes;
    attributes.rowHeaderFormat = std::to_string(kProjectFileVersion);
    attributes.rowHeaderFormat.resize(4, ' ');
    attributes.rowHeaderFormat += settings.title;
    const int n = FactorCountToStore(project);
    attributes.rowHeaderNote = std::string(TrimSpaces(settings.itn)) + ", " + std::to_string(n);
    attributes.notes.resize(project.columnCount());
    for (int i = 0; i < n && i < static_cast<int>(settings.factorNames.size()); ++i) {
        attributes.notes[i] = settings.factorNames[i];
    }
    return attributes;
}

// --- Reading -------------------------------------------------------------

// Turns a JSON string back into 8-bit text; fails on a code point above 255,
// which this program never writes.
bool ToBytes(const std::string& utf8, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            bytes += static_cast<char>(byte);
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            bytes += static_cast<char>(((byte & 0x03) << 6) | (next & 0x3F));
        } else {
            return false;
        }
    }
    return true;
}

struct ColumnRecord
{
    ColumnSpec spec;
    std::string note;
    std::set<std::string> seen;
};

// Reads the JSON document as a stream of events and writes the cells straight
// into a sheet: a large project never exists as a JSON tree in memory.
// Unknown members are skipped, so files of newer versions that add members
// still load.
class ProjectReader
{
public:
    using json = nlohmann::json;

    bool null() { return scalar("null"); }
    bool boolean(bool) { return scalar("a truth value"); }
    bool number_integer(json::number_integer_t value)
    {
        return value < 0 ? scalar("a negative number")
                         : count(static_cast<unsigned long long>(value));
    }
    bool number_unsigned(json::number_unsigned_t value) { return count(value); }
    bool number_float(json::number_float_t, const std::string&)
    {
        return scalar("a fractional number");
    }
    bool binary(json::binary_t&) { return scalar("binary data"); }

    bool string(std::string& value)
    {
        if (m_skipDepth > 0 || (where() == Where::Top && !known(m_key))) {
            return true;
        }
        std::string bytes;
        if (!ToBytes(value, bytes)) {
            return fail("a text holds characters outside the 8-bit range");
        }
        switch (where()) {
        case Where::Top:
            if (m_key == "fileType" && bytes == kFileType) {
                return true;
            }
            return m_key == "fileType" ? fail("not a Brevol project file") : wrongType();
        case Where::RowHeader:
            if (m_key == "format") {
                m_rowHeaderFormat = std::move(bytes);
            } else if (m_key == "note") {
                m_rowHeaderNote = std::move(bytes);
            }
            return true;
        case Where::Column:
            if (m_key == "type") {
                m_column.spec.typeCode = std::move(bytes);
            } else if (m_key == "label") {
                m_column.spec.label = std::move(bytes);
            } else if (m_key == "format") {
                m_column.spec.formatCode = std::move(bytes);
            } else if (m_key == "note") {
                m_column.note = std::move(bytes);
            }
            return true;
        case Where::Row:
            return cell(bytes);
        case Where::Formula:
            if (m_formulaPart != 2 || !IsFormulaText(bytes)) {
                return fail("a formula is not [row, column, \"=...\"]");
            }
            m_formulas.back().text = std::move(bytes);
            ++m_formulaPart;
            return true;
        default:
            return fail("unexpected text");
        }
    }

    bool start_object(std::size_t)
    {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (where()) {
        case Where::Start:
            m_stack.push_back(Where::Top);
            return true;
        case Where::Top:
            if (m_key == "rowHeader") {
                m_stack.push_back(Where::RowHeader);
                m_memberKeys.emplace_back();
                return true;
            }
            return skipOrWrongType();
        case Where::Columns:
            m_column = ColumnRecord();
            m_stack.push_back(Where::Column);
            return true;
        case Where::RowHeader:
        case Where::Column:
            return skipOrWrongType();
        default:
            return fail("unexpected object");
        }
    }

    bool key(std::string& name)
    {
        if (m_skipDepth > 0) {
            return true;
        }
        std::set<std::string>& seen = where() == Where::Top      ? m_topKeys
                                      : where() == Where::Column ? m_column.seen
                                                                 : m_memberKeys.back();
        if (!seen.insert(name).second) {
            return fail("the member \"" + name + "\" appears twice");
        }
        m_key = name;
        return true;
    }

    bool end_object()
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        switch (where()) {
        case Where::Top:
            m_stack.pop_back();
            m_stack.push_back(Where::Done);
            return true;
        case Where::RowHeader:
            if (!m_memberKeys.back().count("format") || !m_memberKeys.back().count("note")) {
                return fail("the row header lacks its attributes");
            }
            m_stack.pop_back();
            return true;
        case Where::Column:
            for (const char* name : {"type", "label", "format", "note"}) {
                if (!m_column.seen.count(name)) {
                    return fail("column " + std::to_string(m_columns.size() + 1) + " has no \"" +
                                name + "\"");
                }
            }
            m_columns.push_back(std::move(m_column));
            m_stack.pop_back();
            return true;
        default:
            return fail("unexpected end of object");
        }
    }

    bool start_array(std::size_t)
    {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        switch (where()) {
        case Where::Top:
            if (m_key == "columns") {
                m_stack.push_back(Where::Columns);
                return true;
            }
            if (m_key == "rows") {
                m_stack.push_back(Where::Rows);
                return true;
            }
            if (m_key == "formulas") {
                m_stack.push_back(Where::Formulas);
                return true;
            }
            return skipOrWrongType();
        case Where::Formulas:
            m_formulas.emplace_back();
            m_formulaPart = 0;
            m_stack.push_back(Where::Formula);
            return true;
        case Where::Rows:
            // Counts read before the rows stop a damaged file early, before
            // it makes the sheet grow beyond what the file announces.
            if (m_rowsRead == INT_MAX || (m_rowCount >= 0 && m_rowsRead >= m_rowCount)) {
                return fail("the file holds more rows than it announces");
            }
            ++m_rowsRead;
            m_cellsInRow = 0;
            if (m_sheet.rowCount() < m_rowsRead) {
                m_sheet.setRowCount(m_rowsRead);
            }
            m_stack.push_back(Where::Row);
            return true;
        case Where::RowHeader:
        case Where::Column:
            return skipOrWrongType();
        default:
            return fail("unexpected list");
        }
    }

    bool end_array()
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        if (where() == Where::Formula && m_formulaPart != 3) {
            return fail("a formula is not [row, column, \"=...\"]");
        }
        if (where() == Where::Columns || where() == Where::Rows || where() == Where::Row ||
            where() == Where::Formulas || where() == Where::Formula) {
            m_stack.pop_back();
            return true;
        }
        return fail("unexpected end of list");
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&)
    {
        if (m_error.empty()) {
            m_error = "the file is damaged or incomplete near byte " + std::to_string(position);
        }
        return false;
    }

    // After a successful parse: checks the whole and fills `project`.
    bool finish(Project& project, int& version)
    {
        for (const char* name :
             {"fileType", "rowCount", "columnCount", "rowHeader", "columns", "rows"}) {
            if (!m_topKeys.count(name)) {
                return fail(std::string("the member \"") + name + "\" is missing");
            }
        }
        if (m_rowsRead != m_rowCount) {
            return fail("the file announces " + std::to_string(m_rowCount) + " rows but holds " +
                        std::to_string(m_rowsRead));
        }
        if (static_cast<long long>(m_columns.size()) != m_columnCount) {
            return fail("the file announces " + std::to_string(m_columnCount) +
                        " columns but describes " + std::to_string(m_columns.size()));
        }
        if (m_sheet.columnCount() > m_columnCount) {
            return fail("a row holds more cells than there are columns");
        }
        m_sheet.setColumnCount(static_cast<int>(m_columnCount));
        for (int c = 1; c <= m_sheet.columnCount(); ++c) {
            m_sheet.column(c) = m_columns[c - 1].spec;
        }
        for (const Sheet::CellFormula& formula : m_formulas) {
            if (formula.row > m_sheet.rowCount() || formula.column > m_sheet.columnCount()) {
                return fail("a formula lies outside the sheet");
            }
            if (m_sheet.hasFormula(formula.row, formula.column)) {
                return fail("a cell has two formulas");
            }
            m_sheet.setFormula(formula.row, formula.column, formula.text);
        }
        Project loaded;
        loaded.sheet = std::move(m_sheet);
        ModelSettings& settings = loaded.settings;

        const std::string& format = m_rowHeaderFormat;
        version = WholeNumber(TrimSpaces(std::string_view(format).substr(0, 4))).value_or(0);
        settings.title = format.size() > 4 ? format.substr(4) : std::string();

        const auto comma = m_rowHeaderNote.find(',');
        const std::string_view note = m_rowHeaderNote;
        const auto itn = WholeNumber(note.substr(0, comma));
        settings.itn = itn ? std::to_string(*itn) : std::string();
        int n = 1;
        if (comma != std::string::npos) {
            n = WholeNumber(note.substr(comma + 1)).value_or(1);
            if (n < 0) {
                n = 1;
            }
        }
        settings.nfac = std::to_string(n);
        settings.factorNames.assign(n, std::string());
        for (int i = 0; i < n && i < static_cast<int>(m_columns.size()); ++i) {
            settings.factorNames[i] = m_columns[i].note;
        }

        TrimSheetToData(loaded);
        // The rows hold the values as they were saved; computing them again
        // keeps a file edited by hand consistent, and computing them on the
        // trimmed sheet gives what every later opening gives: a reference to
        // a blank row that trimming cut is one beyond the sheet.
        RecalculateAllFormulas(loaded.sheet);
        ApplyColumnFormats(loaded, -1);
        loaded.modified = false;
        project = std::move(loaded);
        return true;
    }

    const std::string& error() const { return m_error; }

private:
    enum class Where
    {
        Start,
        Top,
        RowHeader,
        Columns,
        Column,
        Rows,
        Row,
        Formulas,
        Formula,
        Done
    };

    Where where() const { return m_stack.empty() ? Where::Start : m_stack.back(); }

    static bool known(const std::string& key)
    {
        return key == "fileType" || key == "rowCount" || key == "columnCount" ||
               key == "rowHeader" || key == "columns" || key == "rows" || key == "formulas";
    }

    bool fail(std::string message)
    {
        if (m_error.empty()) {
            m_error = std::move(message);
        }
        return false;
    }

    bool wrongType() { return fail("the member \"" + m_key + "\" has the wrong kind of value"); }

    // An object or list where a known member needs something else is an
    // error; under an unknown member it is skipped whole.
    bool skipOrWrongType()
    {
        const bool isKnown = where() == Where::Top      ? known(m_key)
                             : where() == Where::Column ? (m_key == "type" || m_key == "label" ||
                                                           m_key == "format" || m_key == "note")
                                                        : (m_key == "format" || m_key == "note");
        if (isKnown) {
            return wrongType();
        }
        m_skipDepth = 1;
        return true;
    }

    bool scalar(const char* what)
    {
        if (m_skipDepth > 0) {
            return true;
        }
        switch (where()) {
        case Where::Top:
        case Where::RowHeader:
        case Where::Column:
            if (where() == Where::Top ? known(m_key)
                                      : (m_key == "type" || m_key == "label" || m_key == "format" ||
                                         m_key == "note")) {
                return wrongType();
            }
            return true;
        default:
            return fail(std::string("unexpected ") + what);
        }
    }

    bool count(unsigned long long value)
    {
        if (m_skipDepth > 0) {
            return true;
        }
        if (where() == Where::Top && (m_key == "rowCount" || m_key == "columnCount")) {
            if (value > static_cast<unsigned long long>(INT_MAX)) {
                return fail("the member \"" + m_key + "\" is too large");
            }
            (m_key == "rowCount" ? m_rowCount : m_columnCount) = static_cast<long long>(value);
            return true;
        }
        if (where() == Where::Formula && m_formulaPart < 2) {
            if (value < 1 || value > static_cast<unsigned long long>(INT_MAX)) {
                return fail("a formula lies outside the sheet");
            }
            Sheet::CellFormula& formula = m_formulas.back();
            (m_formulaPart == 0 ? formula.row : formula.column) = static_cast<int>(value);
            ++m_formulaPart;
            return true;
        }
        return scalar("number");
    }

    bool cell(const std::string& text)
    {
        if (m_cellsInRow == INT_MAX || (m_columnCount >= 0 && m_cellsInRow >= m_columnCount)) {
            return fail("a row holds more cells than there are columns");
        }
        ++m_cellsInRow;
        if (m_cellsInRow > m_sheet.columnCount()) {
            m_sheet.setColumnCount(m_cellsInRow);
        }
        if (!text.empty()) {
            m_sheet.setCellText(m_rowsRead, m_cellsInRow, text);
        }
        return true;
    }

    std::vector<Where> m_stack;
    std::string m_key;
    int m_skipDepth = 0;
    std::string m_error;

    std::set<std::string> m_topKeys;
    std::vector<std::set<std::string>> m_memberKeys;
    long long m_rowCount = -1;
    long long m_columnCount = -1;
    std::string m_rowHeaderFormat;
    std::string m_rowHeaderNote;
    ColumnRecord m_column;
    std::vector<ColumnRecord> m_columns;
    Sheet m_sheet;
    int m_rowsRead = 0;
    int m_cellsInRow = 0;
    std::vector<Sheet::CellFormula> m_formulas;
    int m_formulaPart = 0; // the next element of a formula: row, column, text
};

// No project comes near this: a million rows of a hundred columns take well
// under a gibibyte.
constexpr std::uint64_t kMaxProjectFileBytes = std::uint64_t(4) << 30;

} // namespace

std::string DottedVersion(int version)
{
    const std::string digits = std::to_string(version);
    std::string dotted;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        dotted += digits[i];
        if (i + 1 < digits.size() && digits[i] != '-') {
            dotted += '.';
        }
    }
    return dotted;
}

std::string NewerVersionWarning(int version)
{
    return "The file was saved with a newer version of Brevol and so restoration will be "
           "incomplete. Brevol version " +
           DottedVersion(version) + " or newer should be used.";
}

std::string SerializeProject(Project& project)
{
    const Attributes attributes = PackSettings(project);
    const Sheet& sheet = project.sheet;
    std::string out;
    out += "{";
    out += kNewline;
    out += "  ";
    AppendMember(out, "fileType", kFileType);
    out += ",";
    out += kNewline;
    out += "  \"rowCount\": " + std::to_string(sheet.rowCount()) + "," + kNewline;
    out += "  \"columnCount\": " + std::to_string(sheet.columnCount()) + "," + kNewline;
    out += "  \"rowHeader\": {";
    AppendMember(out, "format", attributes.rowHeaderFormat);
    out += ", ";
    AppendMember(out, "note", attributes.rowHeaderNote);
    out += "},";
    out += kNewline;
    out += "  \"columns\": [";
    for (int c = 1; c <= sheet.columnCount(); ++c) {
        const ColumnSpec& spec = sheet.column(c);
        out += c == 1 ? "" : ",";
        out += kNewline;
        out += "    {";
        AppendMember(out, "type", spec.typeCode);
        out += ", ";
        AppendMember(out, "label", spec.label);
        out += ", ";
        AppendMember(out, "format", spec.formatCode);
        out += ", ";
        AppendMember(out, "note", attributes.notes[c - 1]);
        out += "}";
    }
    out += sheet.columnCount() > 0 ? std::string(kNewline) + "  ]," : "],";
    out += kNewline;
    out += "  \"rows\": [";
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        out += r == 1 ? "" : ",";
        out += kNewline;
        out += "    [";
        // Trailing blank cells are left out: a row lists its cells up to its
        // last non-blank one.
        int last = sheet.columnCount();
        while (last >= 1 && sheet.isBlank(r, last)) {
            --last;
        }
        for (int c = 1; c <= last; ++c) {
            if (c > 1) {
                out += ", ";
            }
            AppendJsonString(out, sheet.cellText(r, c));
        }
        out += "]";
    }
    out += sheet.rowCount() > 0 ? std::string(kNewline) + "  ]" : "]";
    // Only a sheet with formulas has this member, so older readers, which
    // skip it, see the values the formulas gave.
    const std::vector<Sheet::CellFormula> formulas = sheet.formulas();
    if (!formulas.empty()) {
        out += ",";
        out += kNewline;
        out += "  \"formulas\": [";
        for (std::size_t i = 0; i < formulas.size(); ++i) {
            out += i == 0 ? "" : ",";
            out += kNewline;
            out += "    [" + std::to_string(formulas[i].row) + ", " +
                   std::to_string(formulas[i].column) + ", ";
            AppendJsonString(out, formulas[i].text);
            out += "]";
        }
        out += kNewline;
        out += "  ]";
    }
    out += kNewline;
    out += "}";
    out += kNewline;
    return out;
}

Result SaveProject(Project& project, const std::string& path, FileFaults& faults)
{
    std::string bytes;
    try {
        bytes = SerializeProject(project);
    } catch (const std::bad_alloc&) {
        return Result::Failure("Not enough memory to save " + path);
    }
    return WriteFileAtomically(path, bytes, faults);
}

ParsedProject ParseProject(std::string_view bytes, Project& project)
{
    ParsedProject parsed;
    const auto fail = [&parsed](const std::string& message) {
        parsed.ok = false;
        parsed.message = message;
        return parsed;
    };
    // No JSON text holds a NUL byte, not even inside a string, and the parser
    // would take one for the end of the input and ignore whatever follows.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
        return fail("the file is damaged or incomplete near byte " + std::to_string(nul));
    }
    ProjectReader reader;
    try {
        if (!nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &reader)) {
            return fail(reader.error().empty() ? "the file is damaged" : reader.error());
        }
        if (!reader.finish(project, parsed.version)) {
            return fail(reader.error());
        }
    } catch (const std::bad_alloc&) {
        return fail("the file is too large for the memory available");
    } catch (const std::length_error& e) {
        return fail(e.what());
    }
    return parsed;
}

OpenedProject OpenProjectFile(const std::string& path, Project& project, Prompt& prompt)
{
    OpenedProject opened;
    const auto fail = [&opened](const std::string& message) {
        opened.ok = false;
        opened.message = message;
        return opened;
    };
    if (path.empty()) {
        return fail("No file name given");
    }
    std::string bytes;
    if (const Result read = ReadRegularFile(path, kMaxProjectFileBytes, bytes); !read.ok) {
        return fail("Cannot open " + path + ": " + read.message);
    }
    Project loaded;
    const ParsedProject parsed = ParseProject(bytes, loaded);
    if (!parsed.ok) {
        return fail("Cannot open " + path + ": " + parsed.message);
    }
    SetFileName(loaded, path);
    project = std::move(loaded);
    if (parsed.version > kProjectFileVersion) {
        opened.warning = NewerVersionWarning(parsed.version);
        prompt.ask(opened.warning, kNewerVersionTitle, PromptIcon::Exclamation, PromptButtons::Ok);
    }
    return opened;
}

} // namespace brevol
