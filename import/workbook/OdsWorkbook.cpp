/*
 * Reads OpenDocument spreadsheets. open or openBytes opens the zip archive, load streams
 * content.xml once to collect the names of its worksheet tables, and readSheet streams it again to
 * fill one Sheet. Both passes take events from XmlElementStream and parse only small pieces, a
 * table start tag or one table row, with pugixml. Rows and cells carry repeat counts, which
 * readSheet expands into SheetFiller puts for non-empty texts. m_limits bounds part size, depth,
 * element size, sheet count and cells; errors land in m_error or in the returned WorksheetImport.
 */
#include "import/workbook/OdsWorkbook.h"

#include "import/workbook/CellText.h"
#include "import/workbook/SheetFiller.h"
#include "import/workbook/XmlNodes.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace brevol {

namespace {

const char* const kContentPart = "content.xml";
// Caps the blanks that a single <text:s> adds, however large its text:c count.
constexpr std::uint64_t kMaxSpaces = 64 * 1024; // one <text:s> run

bool IsTable(const XmlElementStream& stream)
{
    // Only tables whose parent element is spreadsheet count as worksheets; load and readSheet
    // share this test, so their indices agree.
    return stream.localName() == "table" && stream.parentLocalName() == "spreadsheet";
}

// A repetition count; 1 when absent or unreadable.
std::uint64_t Repeated(const pugi::xml_node& node, const char* attribute)
{
    const std::string_view text = XmlAttribute(node, attribute);
    std::uint64_t count = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // "3" gives 3; "", "0", "3x" or a number past std::uint64_t gives 1.
    return ec == std::errc() && end == text.data() + text.size() && count > 0 ? count : 1;
}

// Character data of a paragraph: white space runs shrink to one blank, none
// at the paragraph's start or end (spaces meant to stay are <text:s>).
class ParagraphText
{
public:
    // m_start marks where this paragraph begins in the shared output. Blanks before its first
    // character, or right after the line end that joins paragraphs, are therefore never written.
    explicit ParagraphText(std::string& out) : m_out(out), m_start(out.size()) {}

    void characters(std::string_view data)
    {
        for (const char c : data) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                // A blank is only remembered, and flush writes it before the next character or
                // literal. Trailing blanks are thus dropped, and "  a \n b  " becomes "a b".
                m_pendingSpace = m_out.size() > m_start;
            } else {
                flush();
                m_out += c;
            }
        }
    }
    void literal(std::string_view text)
    {
        flush();
        m_out.append(text);
    }
    void literal(std::size_t count, char c)
    {
        flush();
        m_out.append(count, c);
    }

private:
    void flush()
    {
        if (m_pendingSpace) {
            m_out += ' ';
            m_pendingSpace = false;
        }
    }

    std::string& m_out;
    std::size_t m_start;
    bool m_pendingSpace = false;
};

// The text a cell shows: its paragraphs joined by line ends.
std::string CellParagraphs(const pugi::xml_node& cell)
{
    std::string text;
    bool first = true;
    for (const pugi::xml_node paragraph : cell.children()) {
        const std::string_view name = XmlLocalName(paragraph.name());
        if (paragraph.type() != pugi::node_element || (name != "p" && name != "h")) {
            continue;
        }
        if (!first) {
            text += '\n';
        }
        first = false;
        ParagraphText out(text);
        // The visitor returns false for nodes it has handled and for notes and annotations, and
        // true for any other element, such as a span.
        VisitXmlDescendants(paragraph, [&out](const pugi::xml_node& node) {
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                out.characters(node.value());
                return false;
            }
            if (node.type() != pugi::node_element) {
                return false;
            }
            const std::string_view element = XmlLocalName(node.name());
            if (element == "s") {
                out.literal(
                    static_cast<std::size_t>(std::min(Repeated(node, "text:c"), kMaxSpaces)), ' ');
                return false;
            }
            if (element == "tab") {
                out.literal("\t");
                return false;
            }
            if (element == "line-break") {
                out.literal("\n");
                return false;
            }
            // Notes and annotations are not the cell's text.
            return element != "note" && element != "annotation";
        });
    }
    return text;
}

// A cell's text: numbers in shortest form, dates and times as written,
// truth values as 1 and 0, texts as they show.
std::string CellValue(const pugi::xml_node& cell)
{
    const std::string_view type = XmlAttribute(cell, "office:value-type");
    std::string text;
    // Numeric types use office:value, so a 12% cell gives "0.12"; an unreadable value falls
    // through to the shown paragraphs.
    if (type == "float" || type == "percentage" || type == "currency") {
        if (NumberCellText(XmlAttribute(cell, "office:value"), text)) {
            return text;
        }
    } else if (type == "date") {
        // Dates and times keep the attribute's own text.
        return XmlAttribute(cell, "office:date-value");
    } else if (type == "time") {
        return XmlAttribute(cell, "office:time-value");
    } else if (type == "boolean") {
        const std::string_view value = XmlAttribute(cell, "office:boolean-value");
        // Both "true" and "1" read as true; any other text gives "0".
        return value == "true" || value == "1" ? "1" : "0";
    } else if (type == "string") {
        const pugi::xml_attribute stated = cell.attribute("office:string-value");
        if (stated) {
            return stated.value();
        }
    }
    return CellParagraphs(cell);
}

} // namespace

OdsWorkbook::OdsWorkbook(const WorkbookLimits& limits) : m_limits(limits) {}

bool OdsWorkbook::open(const std::string& path)
{
    if (!m_zip.open(path)) {
        m_error = m_zip.error();
        return false;
    }
    return true;
}

bool OdsWorkbook::openBytes(std::string_view bytes)
{
    if (!m_zip.openBytes(bytes)) {
        m_error = m_zip.error();
        return false;
    }
    return true;
}

bool OdsWorkbook::isSpreadsheet() const
{
    std::string type;
    if (!m_zip.has(kContentPart) || !m_zip.read("mimetype", 256, type)) {
        return false;
    }
    // rfind at position 0 is a prefix test, so a mimetype that continues past the spreadsheet type
    // still passes.
    return type.rfind("application/vnd.oasis.opendocument.spreadsheet", 0) == 0;
}

std::string OdsWorkbook::notSpreadsheetReason() const
{
    if (!m_zip.has(kContentPart)) {
        return std::string("it has no ") + kContentPart;
    }
    std::string type;
    if (!m_zip.has("mimetype")) {
        return "it has no mimetype";
    }
    if (!m_zip.read("mimetype", 256, type)) {
        return "its mimetype cannot be read";
    }
    std::string shown;
    // Shows at most 80 characters, printable ASCII only, with each other byte as "?".
    for (const char c : type.substr(0, 80)) {
        shown += (c >= ' ' && c <= '~') ? c : '?';
    }
    return "its mimetype is \"" + shown + "\", not that of a spreadsheet";
}

bool OdsWorkbook::load()
{
    // Names from a previous load are dropped first; a load that fails can leave some names from
    // this pass.
    m_names.clear();
    std::uint64_t declared = 0;
    const std::unique_ptr<XmlSource> source =
        m_zip.stream(kContentPart, m_limits.maxPartBytes, declared);
    if (!source) {
        m_error = m_zip.error();
        return false;
    }
    XmlElementStream stream(*source, m_limits.maxDepth, m_limits.maxElementBytes);
    for (;;) {
        const XmlElementStream::Event event = stream.next();
        if (event == XmlElementStream::Event::Finished) {
            return true;
        }
        if (event == XmlElementStream::Event::Failed) {
            m_error = std::string(kContentPart) + ": " + stream.error();
            return false;
        }
        if (event != XmlElementStream::Event::Start || !IsTable(stream)) {
            continue;
        }
        if (m_names.size() >= m_limits.maxWorksheets) {
            m_error = "too many worksheets";
            return false;
        }
        // Only the table's start tag is parsed, which is enough to read its table:name.
        std::string tag = stream.startTagElement();
        pugi::xml_document document;
        if (!ParseXml(document, tag)) {
            m_error = "a table is not readable";
            return false;
        }
        m_names.emplace_back(XmlAttribute(document.document_element(), "table:name"));
    }
}

WorksheetImport OdsWorkbook::readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress)
{
    WorksheetImport outcome;
    auto fail = [&outcome](std::string message) {
        outcome.ok = false;
        outcome.message = std::move(message);
        return outcome;
    };
    sheet = Sheet();
    std::uint64_t declared = 0;
    const std::unique_ptr<XmlSource> source =
        m_zip.stream(kContentPart, m_limits.maxPartBytes, declared);
    if (!source) {
        return fail(m_zip.error());
    }
    XmlElementStream stream(*source, m_limits.maxDepth, m_limits.maxElementBytes);
    SheetFiller filler(sheet, m_limits.maxCells,
                       m_limits.expansionBudget(m_zip.packedSize(kContentPart)), progress);
    std::size_t tables = 0;
    std::size_t tableDepth = 0; // inside the wanted table while not 0
    std::uint64_t row = 1;
    std::string element;
    for (;;) {
        const XmlElementStream::Event event = stream.next();
        if (event == XmlElementStream::Event::Finished) {
            // Succeeds when the wanted table was met (tables > index); otherwise the error gives
            // the 1-based number the user knows.
            return tables > index ? outcome : fail("no worksheet " + std::to_string(index + 1));
        }
        if (event == XmlElementStream::Event::Failed) {
            return fail(stream.error());
        }
        if (event == XmlElementStream::Event::End) {
            // The End at the depth where the wanted table started closes it; the ends of rows and
            // cells inside it come at greater depths.
            if (tableDepth != 0 && stream.depth() == tableDepth) {
                return outcome;
            }
            continue;
        }
        if (tableDepth == 0) {
            // tables++ == index counts every worksheet table and picks the 0-based index-th one. A
            // self-closing table is an empty sheet.
            if (IsTable(stream) && tables++ == index) {
                if (stream.selfClosing()) {
                    return outcome;
                }
                tableDepth = stream.depth();
            }
            continue;
        }
        if (stream.localName() != "table-row") {
            continue;
        }
        // The whole row element is taken as text and parsed alone, so its cells and repeat counts
        // are read from one small document.
        if (!stream.capture(element)) {
            return fail(stream.error());
        }
        // Progress follows the bytes of content.xml consumed so far, measured against the declared
        // size.
        filler.setPosition(stream.bytesConsumed(), declared);
        pugi::xml_document document;
        if (!ParseXml(document, element)) {
            return fail("a row is not readable");
        }
        const pugi::xml_node rowNode = document.document_element();
        const std::uint64_t rows = Repeated(rowNode, "table:number-rows-repeated");
        std::uint64_t column = 1;
        for (const pugi::xml_node cell : rowNode.children()) {
            const std::string_view name = XmlLocalName(cell.name());
            if (cell.type() != pugi::node_element ||
                (name != "table-cell" && name != "covered-table-cell")) {
                continue;
            }
            const std::uint64_t columns = Repeated(cell, "table:number-columns-repeated");
            const std::string text = CellValue(cell);
            // A row repeated 3 times that holds a cell repeated 2 times puts that text 6 times. An
            // empty text puts nothing, so a long run of empty repeated cells only advances the
            // column.
            for (std::uint64_t r = 0; !text.empty() && r < rows; ++r) {
                for (std::uint64_t c = 0; c < columns; ++c) {
                    if (!filler.put(row + r, column + c, text)) {
                        // cancelled must be set before fail is called, because fail returns a copy
                        // of outcome.
                        outcome.cancelled = filler.cancelled();
                        return fail(filler.error());
                    }
                }
            }
            // Capping each step at 2^40 keeps column and row from wrapping around, however many
            // repeats a cell or row declares.
            column += std::min<std::uint64_t>(columns, std::uint64_t(1) << 40);
        }
        row += std::min<std::uint64_t>(rows, std::uint64_t(1) << 40);
    }
}

} // namespace brevol
