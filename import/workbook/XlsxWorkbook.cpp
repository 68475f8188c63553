/*
 * Reads Office Open XML workbooks from a zip archive, opened from a file or from bytes. load
 * follows the archive's root relationships to the workbook part, and then that part's own
 * relationships to the shared-strings and styles parts. It records each worksheet's name together
 * with the part its r:id points to. readSheet rebuilds the shared strings and streams the chosen
 * worksheet row by row through XmlElementStream, parsing each captured row with pugixml and
 * handing each cell's text to a SheetFiller. The calls must come in the order open or openBytes,
 * load, readSheet; m_names and m_sheetParts stay index-aligned, so one index picks both.
 */
#include "import/workbook/XlsxWorkbook.h"

#include "import/workbook/CellText.h"
#include "import/workbook/SheetFiller.h"
#include "import/workbook/XmlNodes.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace brevol {

namespace {

// The part a relationship target names: relative to the folder of the part
// that holds the relationship, or from the archive's root when it starts
// with "/"; "." and ".." segments resolved.
std::string ResolvePart(const std::string& sourcePart, std::string_view target)
{
    std::string path;
    if (!target.empty() && target.front() == '/') {
        target.remove_prefix(1);
    } else {
        const std::size_t slash = sourcePart.rfind('/');
        // A source without a folder, such as the empty name used for the root relationships,
        // leaves targets relative to the archive root.
        path = slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1);
    }
    // For source "xl/worksheets/sheet1.xml" and target "../sharedStrings.xml", path becomes
    // "xl/worksheets/../sharedStrings.xml" and resolves to "xl/sharedStrings.xml"; target
    // "/xl/styles.xml" skips the folder and gives "xl/styles.xml".
    path.append(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    // The <= also visits the text after the last slash. Empty and "." segments are dropped, and
    // ".." at the top is ignored, so no path climbs above the archive root.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string segment = path.substr(start, slash - start);
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) {
        if (!resolved.empty()) {
            resolved += '/';
        }
        resolved += segment;
    }
    return resolved;
}

// The relationships part of a part: "xl/workbook.xml" → "xl/_rels/workbook.xml.rels".
std::string RelationshipsPart(const std::string& part)
{
    // With no slash the part sits at the root: "workbook.xml" gives "_rels/workbook.xml.rels", and
    // the empty name used for the root gives "_rels/.rels".
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// The text of an <si> or <is> element: its <t> texts in order, phonetic
// runs left out.
std::string RichText(const pugi::xml_node& element)
{
    std::string text;
    // Only t elements add text, taken from their text and CDATA children. rPh, like non-element
    // nodes, returns false, while any other element returns true, so nested runs are reached.
    VisitXmlDescendants(element, [&text](const pugi::xml_node& node) {
        if (node.type() != pugi::node_element) {
            return false;
        }
        const std::string_view name = XmlLocalName(node.name());
        if (name == "rPh") {
            return false;
        }
        if (name == "t") {
            for (const pugi::xml_node part : node.children()) {
                if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) {
                    text += part.value();
                }
            }
            return false;
        }
        return true;
    });
    return text;
}

// The column of a cell reference ("B7" → 2); 0 when it has no letters.
std::uint64_t ReferenceColumn(const char* reference)
{
    // Reads the leading letters as a base-26 number with A = 1, case ignored: "AA10" gives 1 * 26
    // + 1 = 27, and "10" gives 0, so the caller falls back to the next column.
    std::uint64_t column = 0;
    for (const char* p = reference; *p != '\0'; ++p) {
        const char c = UpperAscii(*p);
        if (c < 'A' || c > 'Z') {
            break;
        }
        column = column * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
        // Stopping once past 2^40 keeps the multiplication from overflowing on a very long run of
        // letters.
        if (column > (std::uint64_t(1) << 40)) {
            return column; // far beyond any sheet; the filler refuses it
        }
    }
    return column;
}

// True only when the whole text is a decimal number that fits in 64 bits: "12" passes, while "",
// "12a", "-1" and " 12" fail.
bool WholeNumber(std::string_view text, std::uint64_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const WorkbookLimits& limits) : m_limits(limits) {}

bool XlsxWorkbook::open(const std::string& path)
{
    if (!m_zip.open(path)) {
        m_error = m_zip.error();
        return false;
    }
    return true;
}

bool XlsxWorkbook::openBytes(std::string_view bytes)
{
    if (!m_zip.openBytes(bytes)) {
        m_error = m_zip.error();
        return false;
    }
    return true;
}

// Appends the relationships of `part` to the three lists, which stay index-aligned, with targets
// resolved against `part`. False when the relationships part cannot be read or is not XML; callers
// may treat that as having none.
bool XlsxWorkbook::readRelationships(const std::string& part, std::vector<std::string>& ids,
                                     std::vector<std::string>& types,
                                     std::vector<std::string>& targets)
{
    std::string text;
    if (!m_zip.read(RelationshipsPart(part), m_limits.maxSmallPartBytes, text)) {
        return false;
    }
    pugi::xml_document document;
    if (!ParseXml(document, text)) {
        return false;
    }
    const pugi::xml_node root = document.document_element();
    for (const pugi::xml_node relation : root.children()) {
        if (XmlLocalName(relation.name()) != "Relationship") {
            continue;
        }
        ids.emplace_back(relation.attribute("Id").value());
        types.emplace_back(relation.attribute("Type").value());
        targets.push_back(ResolvePart(part, relation.attribute("Target").value()));
    }
    return true;
}

// Finds the workbook part and its worksheets. Shared strings and styles are optional: without them
// shared-string cells come out empty and numbers stay plain.
bool XlsxWorkbook::load()
{
    if (!m_zip.has("[Content_Types].xml")) {
        m_error = "it has no [Content_Types].xml";
        return false;
    }
    // Used when the root relationships are missing or name no office document.
    std::string workbookPart = "xl/workbook.xml";
    {
        std::vector<std::string> ids, types, targets;
        if (readRelationships("", ids, types, targets)) {
            for (std::size_t i = 0; i < types.size(); ++i) {
                // Relationship types are matched by their last segment, so any type ending in
                // /officeDocument is accepted; the first match wins.
                if (std::string_view(types[i]).ends_with("/officeDocument")) {
                    workbookPart = targets[i];
                    break;
                }
            }
        }
    }
    std::string text;
    if (!m_zip.has(workbookPart)) {
        m_error = "its workbook part " + workbookPart + " is missing";
        return false;
    }
    if (!m_zip.read(workbookPart, m_limits.maxSmallPartBytes, text)) {
        m_error = "its workbook part cannot be read: " + m_zip.error();
        return false;
    }
    pugi::xml_document document;
    if (!ParseXml(document, text) ||
        XmlLocalName(document.document_element().name()) != "workbook") {
        m_error = "the workbook part is not readable";
        return false;
    }
    std::vector<std::string> ids, types, targets;
    // Its result is not checked: without relationships no shared strings or styles are found, and
    // every r:id below leaves its part empty.
    readRelationships(workbookPart, ids, types, targets);
    for (std::size_t i = 0; i < types.size(); ++i) {
        // If several relationships name shared strings, the last one is kept.
        if (std::string_view(types[i]).ends_with("/sharedStrings")) {
            m_sharedStringsPart = targets[i];
        } else if (std::string_view(types[i]).ends_with("/styles")) {
            loadStyles(targets[i]);
        }
    }
    // A missing workbookPr or date1904 attribute reads as empty, so m_epoch1904 defaults to false.
    const std::string_view epoch =
        XmlChild(document.document_element(), "workbookPr").attribute("date1904").value();
    m_epoch1904 = epoch == "1" || epoch == "true";

    const pugi::xml_node sheets = XmlChild(document.document_element(), "sheets");
    for (const pugi::xml_node sheet : sheets.children()) {
        if (XmlLocalName(sheet.name()) != "sheet") {
            continue;
        }
        // The limit is checked before adding, so a workbook with exactly maxWorksheets sheets
        // loads, and one more fails the whole load.
        if (m_names.size() >= m_limits.maxWorksheets) {
            m_error = "too many worksheets";
            return false;
        }
        const std::string id = XmlAttribute(sheet, "r:id");
        std::string part;
        // A sheet whose r:id matches no relationship still gets a name, with an empty part that
        // readSheet reports as an error.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == id) {
                part = targets[i];
                break;
            }
        }
        m_names.emplace_back(sheet.attribute("name").value());
        m_sheetParts.push_back(part);
    }
    return true;
}

// Which cell styles show their numbers as dates or times; a workbook whose
// styles cannot be read shows plain numbers.
void XlsxWorkbook::loadStyles(const std::string& part)
{
    std::string text;
    pugi::xml_document document;
    if (!m_zip.read(part, m_limits.maxSmallPartBytes, text) || !ParseXml(document, text)) {
        return;
    }
    const pugi::xml_node root = document.document_element();
    // Custom number formats from numFmts, each paired with the date kind its format code shows.
    std::vector<std::pair<std::uint64_t, DateKind>> custom;
    for (const pugi::xml_node format : XmlChild(root, "numFmts").children()) {
        std::uint64_t id = 0;
        if (XmlLocalName(format.name()) == "numFmt" &&
            WholeNumber(format.attribute("numFmtId").value(), id)) {
            custom.emplace_back(id, FormatCodeDateKind(format.attribute("formatCode").value()));
        }
    }
    // Each xf's position in cellXfs is the style index a cell's s attribute names, so an entry is
    // pushed for every xf, even one whose numFmtId cannot be read.
    for (const pugi::xml_node style : XmlChild(root, "cellXfs").children()) {
        if (XmlLocalName(style.name()) != "xf") {
            continue;
        }
        std::uint64_t id = 0;
        DateKind kind = DateKind::None;
        if (WholeNumber(style.attribute("numFmtId").value(), id)) {
            // Ids below 164 are looked up as built-in formats; a custom format with the same id
            // overrides that, and when several share an id the last one counts.
            kind = id < 164 ? BuiltInDateKind(static_cast<int>(id)) : DateKind::None;
            for (const auto& [customId, customKind] : custom) {
                if (customId == id) {
                    kind = customKind;
                }
            }
        }
        m_styleDates.push_back(kind);
    }
}

// Rebuilds m_strings and m_stringEnds on every call, one si element at a time, so only one
// string's XML is held beside the texts gathered so far.
bool XlsxWorkbook::loadSharedStrings()
{
    m_strings.clear();
    m_stringEnds.clear();
    // An absent part is not an error; shared-string cells then find no index and come out empty.
    if (m_sharedStringsPart.empty() || !m_zip.has(m_sharedStringsPart)) {
        return true; // a workbook without text cells
    }
    std::uint64_t declared = 0;
    const std::unique_ptr<XmlSource> source =
        m_zip.stream(m_sharedStringsPart, m_limits.maxPartBytes, declared);
    if (!source) {
        m_error = m_zip.error();
        return false;
    }
    // Each string costs its text and its place in the lists, at least 64
    // bytes however short it is: millions of empty strings packed into a few
    // kilobytes are refused as surely as one huge string.
    constexpr std::uint64_t kStringBytes = 64;
    // The texts may not exceed the smaller of the string limit and what the part's packed size may
    // expand to.
    const std::uint64_t budget = std::min<std::uint64_t>(
        m_limits.maxStringBytes, m_limits.expansionBudget(m_zip.packedSize(m_sharedStringsPart)));
    XmlElementStream stream(*source, m_limits.maxDepth, m_limits.maxElementBytes);
    std::string element;
    for (;;) {
        const XmlElementStream::Event event = stream.next();
        if (event == XmlElementStream::Event::Finished) {
            return true;
        }
        if (event == XmlElementStream::Event::Failed) {
            m_error = "shared strings: " + stream.error();
            return false;
        }
        // si elements are children of the root, at depth 2; capture consumes everything inside
        // one, so nested elements never reach this check.
        if (event != XmlElementStream::Event::Start || stream.depth() != 2 ||
            stream.localName() != "si") {
            continue;
        }
        if (!stream.capture(element)) {
            m_error = "shared strings: " + stream.error();
            return false;
        }
        pugi::xml_document document;
        if (!ParseXml(document, element)) {
            m_error = "shared strings: a string is not readable";
            return false;
        }
        const std::string text = RichText(document.document_element());
        // Counts the texts so far, this text, and 64 bytes for each string including this one.
        // With a 1000-byte budget and 10 strings totalling 200 bytes, an 11th of 100 bytes costs
        // 200 + 100 + 11 * 64 = 1004 and is refused.
        if (m_strings.size() + text.size() + (m_stringEnds.size() + 1) * kStringBytes > budget) {
            m_error = "the shared strings are too large to import";
            return false;
        }
        m_strings += text;
        // The end is recorded after appending: strings "ab", "" and "xyz" give m_strings "abxyz"
        // and ends 2, 2, 5, so string 2 spans from 2 to 5.
        m_stringEnds.push_back(m_strings.size());
    }
}

// Fills `sheet` from worksheet `index`, returning at the first failure with its message and
// whether the filler was cancelled. Each call reloads the shared strings.
WorksheetImport XlsxWorkbook::readSheet(std::size_t index, Sheet& sheet, ImportProgress& progress)
{
    WorksheetImport outcome;
    // fail returns a copy of outcome after setting it, so a cancelled flag set just before it is
    // kept.
    auto fail = [&outcome](std::string message) {
        outcome.ok = false;
        outcome.message = std::move(message);
        return outcome;
    };
    if (index >= m_sheetParts.size()) {
        return fail("no worksheet " + std::to_string(index + 1));
    }
    if (!loadSharedStrings()) {
        return fail(m_error);
    }
    // A failed shared-strings load returns before this and leaves `sheet` untouched; from here on,
    // any failure leaves it emptied or partly filled.
    sheet = Sheet();
    const std::string& part = m_sheetParts[index];
    if (part.empty()) {
        return fail("worksheet " + std::to_string(index + 1) + " names no part of the workbook");
    }
    if (!m_zip.has(part)) {
        return fail("the part " + part + " of worksheet " + std::to_string(index + 1) +
                    " is missing");
    }
    std::uint64_t declared = 0;
    const std::unique_ptr<XmlSource> source = m_zip.stream(part, m_limits.maxPartBytes, declared);
    if (!source) {
        return fail(m_zip.error());
    }
    XmlElementStream stream(*source, m_limits.maxDepth, m_limits.maxElementBytes);
    // The sheet's texts come from its own part and from the shared strings.
    SheetFiller filler(
        sheet, m_limits.maxCells,
        m_limits.expansionBudget(m_zip.packedSize(part) + m_zip.packedSize(m_sharedStringsPart)),
        progress);
    std::string element;
    std::string number;
    std::uint64_t row = 0;
    for (;;) {
        const XmlElementStream::Event event = stream.next();
        if (event == XmlElementStream::Event::Finished) {
            return outcome;
        }
        if (event == XmlElementStream::Event::Failed) {
            return fail(stream.error());
        }
        // Only row elements directly under sheetData are taken; each is captured whole, so its
        // cells never come back as events of their own.
        if (event != XmlElementStream::Event::Start || stream.localName() != "row" ||
            stream.parentLocalName() != "sheetData") {
            continue;
        }
        if (!stream.capture(element)) {
            return fail(stream.error());
        }
        // Passes the bytes consumed so far and the part's declared size to the filler as its
        // position.
        filler.setPosition(stream.bytesConsumed(), declared);
        pugi::xml_document document;
        if (!ParseXml(document, element)) {
            return fail("a row is not readable");
        }
        const pugi::xml_node rowNode = document.document_element();
        std::uint64_t stated = 0;
        // A row without a usable r, or with r="0", follows the previous one: after row 5 it
        // becomes row 6, and the first such row becomes 1.
        row = WholeNumber(rowNode.attribute("r").value(), stated) && stated > 0 ? stated : row + 1;
        // column restarts at 0 for every row, so a first cell without a reference lands in column
        // 1.
        std::uint64_t column = 0;
        for (const pugi::xml_node cell : rowNode.children()) {
            if (cell.type() != pugi::node_element || XmlLocalName(cell.name()) != "c") {
                continue;
            }
            const std::uint64_t referenced = ReferenceColumn(cell.attribute("r").value());
            // Likewise a cell without a lettered reference follows the previous cell of its row:
            // after C3 it goes to column 4.
            column = referenced > 0 ? referenced : column + 1;
            const std::string_view type = cell.attribute("t").value();
            const pugi::xml_node value = XmlChild(cell, "v");
            const char* raw = value.child_value();
            std::string_view text;
            if (type == "s") {
                std::uint64_t i = 0;
                // An index that is not a number or lies past the last string leaves the text
                // empty.
                if (WholeNumber(raw, i) && i < m_stringEnds.size()) {
                    const std::uint64_t begin = i == 0 ? 0 : m_stringEnds[i - 1];
                    text = std::string_view(m_strings).substr(begin, m_stringEnds[i] - begin);
                }
            } else if (type == "inlineStr") {
                // number doubles as the buffer for texts built here, since text only views it
                // until filler.put.
                number = RichText(XmlChild(cell, "is"));
                text = number;
            } else if (type == "str" || type == "e" || type == "b" || type == "d") {
                text = raw;
            } else if (NumberCellText(raw, number)) {
                std::uint64_t style = 0;
                if (WholeNumber(cell.attribute("s").value(), style) &&
                    style < m_styleDates.size() && m_styleDates[style] != DateKind::None) {
                    SerialDateText(std::strtod(raw, nullptr), m_styleDates[style], m_epoch1904,
                                   number);
                }
                text = number;
            } else {
                // Values NumberCellText rejects are passed on as they stand.
                text = raw;
            }
            // The filler refuses a cell over its limits or on cancellation; the flag is copied
            // before fail so the caller can tell the two apart.
            if (!filler.put(row, column, text)) {
                outcome.cancelled = filler.cancelled();
                return fail(filler.error());
            }
        }
    }
}

} // namespace brevol
