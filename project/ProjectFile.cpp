#include "project/ProjectFile.h"

#include "fileio/AtomicFile.h"
#include "fileio/RegularFile.h"
#include "project/FormulaText.h"
#include "project/JsonEventReader.h"
#include "project/NumberText.h"
#include "project/ProjectOperations.h"
#include "project/SheetFormulas.h"
#include "project/SheetLoader.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace brevol {

namespace {

constexpr std::string_view kFileType = "Brevol project";

// --- Writing -------------------------------------------------------------

// Bytes that stand for themselves in a JSON string as this program writes
// it: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> AsIsBytes()
{
    std::array<bool, 256> asIs{};
    for (int b = 0x20; b < 0x7F; ++b) {
        asIs[b] = b != '"' && b != '\\';
    }
    return asIs;
}
constexpr std::array<bool, 256> kAsIs = AsIsBytes();

// The file's bytes on their way out: gathered in a buffer of bounded size
// that is handed to `m_flush` whenever it fills, so a project of any size is
// written with the memory of one buffer.
class Output
{
public:
    using Flush = std::function<bool(std::string_view bytes)>;

    explicit Output(Flush flush) : m_flush(std::move(flush)), m_buffer(new char[kBufferBytes]) {}

    void append(std::string_view text)
    {
        while (!text.empty()) {
            const std::size_t n = std::min(text.size(), room(1));
            std::memcpy(m_buffer.get() + m_used, text.data(), n);
            m_used += n;
            text.remove_prefix(n);
        }
    }

    void append(int number) { append(std::string_view(std::to_string(number))); }

    // Writes an 8-bit text as a JSON string. Every byte becomes the code
    // point of the same number, so any byte survives the round trip and the
    // file stays valid UTF-8 whatever code page the texts are in.
    void appendJsonString(std::string_view text)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        append(std::string_view("\""));
        while (!text.empty()) {
            // A long text goes in slices, each fitting the buffer at six
            // bytes a byte (the longest escape).
            const std::size_t slice = std::min(text.size(), kBufferBytes / 8);
            room(slice * 6);
            char* out = m_buffer.get() + m_used;
            for (const char c : text.substr(0, slice)) {
                const auto byte = static_cast<unsigned char>(c);
                if (kAsIs[byte]) {
                    *out++ = c;
                } else if (byte == '"' || byte == '\\') {
                    *out++ = '\\';
                    *out++ = c;
                } else if (byte < 0x80) {
                    std::memcpy(out, "\\u00", 4);
                    out[4] = kHex[byte >> 4];
                    out[5] = kHex[byte & 0xF];
                    out += 6;
                } else {
                    *out++ = static_cast<char>(0xC0 | (byte >> 6));
                    *out++ = static_cast<char>(0x80 | (byte & 0x3F));
                }
            }
            m_used = static_cast<std::size_t>(out - m_buffer.get());
            text.remove_prefix(slice);
        }
        append(std::string_view("\""));
    }

    void appendMember(std::string_view key, std::string_view value)
    {
        appendJsonString(key);
        append(std::string_view(": "));
        appendJsonString(value);
    }

    // Hands over what is left; false when any flush failed.
    bool finish()
    {
        flush();
        return m_ok;
    }

private:
    static constexpr std::size_t kBufferBytes = std::size_t(1) << 20;

    // Makes room for `wanted` bytes (at most the buffer's size) and says how
    // many bytes fit now.
    std::size_t room(std::size_t wanted)
    {
        if (kBufferBytes - m_used < wanted) {
            flush();
        }
        return kBufferBytes - m_used;
    }

    void flush()
    {
        if (m_used > 0 && m_ok) {
            m_ok = m_flush(std::string_view(m_buffer.get(), m_used));
        }
        m_used = 0;
    }

    Flush m_flush;
    std::unique_ptr<char[]> m_buffer; // left uninitialised: filled before it is read
    std::size_t m_used = 0;
    bool m_ok = true;
};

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
// which this program never writes. A text of ASCII alone is its own bytes;
// the others are decoded into `scratch`.
bool ToBytes(std::string_view utf8, std::string& scratch, std::string_view& bytes)
{
    const auto high = std::find_if(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (high == utf8.end()) {
        bytes = utf8;
        return true;
    }
    scratch.assign(utf8.begin(), high);
    for (std::size_t i = static_cast<std::size_t>(high - utf8.begin()); i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            scratch += static_cast<char>(byte);
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            scratch += static_cast<char>(((byte & 0x03) << 6) | (next & 0x3F));
        } else {
            return false;
        }
    }
    bytes = scratch;
    return true;
}

struct ColumnRecord
{
    ColumnAttributes spec;
    std::string note;
    std::set<std::string> seen;
};

// Reads the JSON document as a stream of events and writes the cells straight
// into a sheet: a large project never exists as a JSON tree in memory.
// Unknown members are skipped, so files of newer versions that add members
// still load.
class ProjectReader : public JsonEvents
{
public:
    bool null() override { return scalar("null"); }
    bool boolean(bool) override { return scalar("a truth value"); }
    bool number_integer(std::int64_t value) override
    {
        return value < 0 ? scalar("a negative number")
                         : count(static_cast<unsigned long long>(value));
    }
    bool number_unsigned(std::uint64_t value) override { return count(value); }
    bool number_float(double) override { return scalar("a fractional number"); }

    bool string(std::string_view value) override
    {
        if (m_skipDepth > 0 || (where() == Where::Top && !known(m_key))) {
            return true;
        }
        std::string_view bytes;
        if (!ToBytes(value, m_scratch, bytes)) {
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
                m_rowHeaderFormat = bytes;
            } else if (m_key == "note") {
                m_rowHeaderNote = bytes;
            }
            return true;
        case Where::Column:
            if (m_key == "type") {
                m_column.spec.typeCode = bytes;
            } else if (m_key == "label") {
                m_column.spec.label = bytes;
            } else if (m_key == "format") {
                m_column.spec.formatCode = bytes;
            } else if (m_key == "note") {
                m_column.note = bytes;
            }
            return true;
        case Where::Row:
            return cell(bytes);
        case Where::Formula:
            if (m_formulaPart != 2 || !IsFormulaText(bytes)) {
                return fail("a formula is not [row, column, \"=...\"]");
            }
            m_formulas.back().text = bytes;
            ++m_formulaPart;
            return true;
        default:
            return fail("unexpected text");
        }
    }

    bool start_object() override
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

    bool key(std::string_view name) override
    {
        if (m_skipDepth > 0) {
            return true;
        }
        std::set<std::string>& seen = where() == Where::Top      ? m_topKeys
                                      : where() == Where::Column ? m_column.seen
                                                                 : m_memberKeys.back();
        if (!seen.emplace(name).second) {
            return fail("the member \"" + std::string(name) + "\" appears twice");
        }
        m_key = name;
        return true;
    }

    bool end_object() override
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

    bool start_array() override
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
            loader().growTo(m_rowsRead, m_sheetColumns);
            m_stack.push_back(Where::Row);
            return true;
        case Where::RowHeader:
        case Where::Column:
            return skipOrWrongType();
        default:
            return fail("unexpected list");
        }
    }

    bool end_array() override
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
        loader().finish();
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
        ApplyAllColumnFormats(loaded);
        loaded.modified = false;
        project = std::move(loaded);
        return true;
    }

    const std::string& error() const { return m_error; }

    // Where the reading stands in the input, of `totalBytes`.
    void measureBy(const JsonEventReader& input, std::uint64_t totalBytes)
    {
        m_input = &input;
        m_totalBytes = totalBytes;
    }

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

    bool cell(std::string_view text)
    {
        if (m_cellsInRow == INT_MAX || (m_columnCount >= 0 && m_cellsInRow >= m_columnCount)) {
            return fail("a row holds more cells than there are columns");
        }
        ++m_cellsInRow;
        if (m_cellsInRow > m_sheetColumns) {
            m_sheetColumns = m_cellsInRow;
            loader().growTo(m_rowsRead, m_sheetColumns);
        }
        if (!text.empty()) {
            reserveRows(m_cellsInRow);
            loader().addCell(m_rowsRead, m_cellsInRow, text);
        }
        return true;
    }

    // A column that outgrows its room gets room for as many rows as the rest
    // of the file promises at the rate read so far, never more than the file
    // announces: one step for a column filled to the end, instead of many,
    // each copying the handles.
    void reserveRows(int column)
    {
        if (m_reservedRows.size() < static_cast<std::size_t>(column)) {
            m_reservedRows.resize(static_cast<std::size_t>(column), 0);
        }
        long long& reserved = m_reservedRows[column - 1];
        if (m_rowsRead <= reserved) {
            return;
        }
        const std::uint64_t read = std::max<std::uint64_t>(m_input->position(), 1);
        const double projected = static_cast<double>(m_rowsRead) *
                                 static_cast<double>(std::max(m_totalBytes, read)) /
                                 static_cast<double>(read);
        reserved = std::max(static_cast<long long>(projected * 1.02) + 1024,
                            static_cast<long long>(m_rowsRead) * 3 / 2);
        if (m_rowCount >= 0) {
            reserved = std::min(reserved, m_rowCount);
        }
        loader().reserveRows(column, static_cast<int>(std::min<long long>(reserved, INT_MAX)));
    }

    // Files larger than this fill the sheet on a second thread while the
    // first reads on.
    static constexpr std::uint64_t kLoadOnThreadBytes = 8 << 20;

    SheetLoader& loader()
    {
        if (!m_loader) {
            m_loader = std::make_unique<SheetLoader>(m_sheet, m_totalBytes > kLoadOnThreadBytes);
        }
        return *m_loader;
    }

    std::vector<Where> m_stack;
    std::string m_key;
    int m_skipDepth = 0;
    std::string m_error;
    std::string m_scratch; // a text decoded from UTF-8

    std::set<std::string> m_topKeys;
    std::vector<std::set<std::string>> m_memberKeys;
    long long m_rowCount = -1;
    long long m_columnCount = -1;
    std::string m_rowHeaderFormat;
    std::string m_rowHeaderNote;
    ColumnRecord m_column;
    std::vector<ColumnRecord> m_columns;
    Sheet m_sheet; // the loader's until loader().finish()
    std::unique_ptr<SheetLoader> m_loader;
    int m_sheetColumns = 0; // the columns the rows read so far need
    int m_rowsRead = 0;
    int m_cellsInRow = 0;
    std::vector<long long> m_reservedRows; // per column
    const JsonEventReader* m_input = nullptr;
    std::uint64_t m_totalBytes = 0;
    std::vector<Sheet::CellFormula> m_formulas;
    int m_formulaPart = 0; // the next element of a formula: row, column, text
};

// Writes the file's bytes: the layout is fixed to the byte, CR LF included.
void WriteProject(Project& project, Output& out)
{
    const Attributes attributes = PackSettings(project);
    const Sheet& sheet = project.sheet;
    out.append(std::string_view("{\r\n  "));
    out.appendMember("fileType", kFileType);
    out.append(std::string_view(",\r\n  \"rowCount\": "));
    out.append(sheet.rowCount());
    out.append(std::string_view(",\r\n  \"columnCount\": "));
    out.append(sheet.columnCount());
    out.append(std::string_view(",\r\n  \"rowHeader\": {"));
    out.appendMember("format", attributes.rowHeaderFormat);
    out.append(std::string_view(", "));
    out.appendMember("note", attributes.rowHeaderNote);
    out.append(std::string_view("},\r\n  \"columns\": ["));
    for (int c = 1; c <= sheet.columnCount(); ++c) {
        const ColumnAttributes& spec = sheet.column(c);
        out.append(std::string_view(c == 1 ? "\r\n    {" : ",\r\n    {"));
        out.appendMember("type", spec.typeCode);
        out.append(std::string_view(", "));
        out.appendMember("label", spec.label);
        out.append(std::string_view(", "));
        out.appendMember("format", spec.formatCode);
        out.append(std::string_view(", "));
        out.appendMember("note", attributes.notes[c - 1]);
        out.append(std::string_view("}"));
    }
    out.append(std::string_view(sheet.columnCount() > 0 ? "\r\n  ],\r\n  \"rows\": ["
                                                        : "],\r\n  \"rows\": ["));
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        out.append(std::string_view(r == 1 ? "\r\n    [" : ",\r\n    ["));
        // Trailing blank cells are left out: a row lists its cells up to its
        // last non-blank one.
        int last = sheet.columnCount();
        while (last >= 1 && sheet.isBlank(r, last)) {
            --last;
        }
        for (int c = 1; c <= last; ++c) {
            if (c > 1) {
                out.append(std::string_view(", "));
            }
            out.appendJsonString(sheet.cellText(r, c));
        }
        out.append(std::string_view("]"));
    }
    out.append(std::string_view(sheet.rowCount() > 0 ? "\r\n  ]" : "]"));
    // Only a sheet with formulas has this member, so older readers, which
    // skip it, see the values the formulas gave.
    const std::vector<Sheet::CellFormula> formulas = sheet.formulas();
    if (!formulas.empty()) {
        out.append(std::string_view(",\r\n  \"formulas\": ["));
        for (std::size_t i = 0; i < formulas.size(); ++i) {
            out.append(std::string_view(i == 0 ? "\r\n    [" : ",\r\n    ["));
            out.append(formulas[i].row);
            out.append(std::string_view(", "));
            out.append(formulas[i].column);
            out.append(std::string_view(", "));
            out.appendJsonString(formulas[i].text);
            out.append(std::string_view("]"));
        }
        out.append(std::string_view("\r\n  ]"));
    }
    out.append(std::string_view("\r\n}\r\n"));
}

// No project comes near this: a million rows of a hundred columns take well
// under a gibibyte.
constexpr std::uint64_t kMaxProjectFileBytes = std::uint64_t(4) << 30;

// Reads a project file of `totalBytes` (as far as known) from `source` into
// `project`, which is replaced only on success.
ParsedProject ReadProject(const JsonEventReader::Source& source, std::uint64_t totalBytes,
                          Project& project)
{
    ParsedProject parsed;
    const auto fail = [&parsed](const std::string& message) {
        parsed.ok = false;
        parsed.message = message;
        return parsed;
    };
    ProjectReader reader;
    // A small input needs no piece larger than itself.
    JsonEventReader json(source, static_cast<std::size_t>(std::min<std::uint64_t>(
                                     totalBytes + 1, JsonEventReader::kDefaultPieceBytes)));
    reader.measureBy(json, totalBytes);
    try {
        if (!json.read(reader)) {
            if (json.syntaxError()) {
                return fail("the file is damaged or incomplete near byte " +
                            std::to_string(json.errorPosition()));
            }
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
    std::string bytes;
    Output out([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    WriteProject(project, out);
    out.finish();
    return bytes;
}

Result SaveProject(Project& project, const std::string& path, FileFaults& faults)
{
    return WriteFileAtomically(
        path,
        [&project](std::FILE* file) {
            int error = 0;
            Output out([file, &error](std::string_view piece) {
                if (std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) {
                    error = errno != 0 ? errno : EIO;
                    return false;
                }
                return true;
            });
            try {
                WriteProject(project, out);
            } catch (const std::bad_alloc&) {
                return ENOMEM;
            }
            return out.finish() ? 0 : error;
        },
        faults);
}

ProjectFileProgress& NoProjectFileProgress()
{
    struct NoProgress : ProjectFileProgress
    {
        bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
    };
    static NoProgress none;
    return none;
}

ParsedProject ParseProject(std::string_view bytes, Project& project)
{
    return ReadProject(JsonEventReader::FromText(bytes), bytes.size(), project);
}

OpenedProject OpenProjectFile(const std::string& path, Project& project, Prompt& prompt,
                              ProjectFileProgress& progress)
{
    OpenedProject opened;
    const auto fail = [&opened, &path](const std::string& reason) {
        opened.ok = false;
        opened.message = "Cannot open " + path + ": " + reason;
        return opened;
    };
    if (path.empty()) {
        opened.ok = false;
        opened.message = "No file name given";
        return opened;
    }
    std::FILE* file = nullptr;
    std::uint64_t size = 0;
    if (const Result read = OpenRegularFile(path, file, size); !read.ok) {
        return fail(read.message);
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    if (size > kMaxProjectFileBytes) {
        return fail(LargerThanReason(kMaxProjectFileBytes));
    }
    // The source ends the input early on a read error, on a file grown
    // beyond the bound meanwhile, or on Cancel; which one is looked at after.
    std::uint64_t done = 0;
    int readError = 0;
    bool tooLarge = false;
    const auto source = [&](char* buffer, std::size_t capacity) -> std::size_t {
        if (!progress.keepGoing(done, size)) {
            opened.cancelled = true;
            return 0;
        }
        const std::size_t n = std::fread(buffer, 1, capacity, file);
        if (n == 0 && std::ferror(file)) {
            readError = errno != 0 ? errno : EIO;
        }
        done += n;
        if (done > kMaxProjectFileBytes) {
            tooLarge = true;
            return 0;
        }
        return n;
    };
    Project loaded;
    const ParsedProject parsed = ReadProject(source, size, loaded);
    if (opened.cancelled) {
        return fail("the opening was cancelled");
    }
    if (readError != 0) {
        return fail(std::strerror(readError));
    }
    if (tooLarge) {
        return fail(LargerThanReason(kMaxProjectFileBytes));
    }
    if (!parsed.ok) {
        return fail(parsed.message);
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
