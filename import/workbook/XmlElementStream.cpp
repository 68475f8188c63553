/*
 * Pulls XML from an XmlSource in fixed chunks and reports start and end tags one at a time,
 * keeping only the part of the buffer still in use. lex finds the next tag, skipping text,
 * comments, processing instructions and CDATA. It keeps the open elements' names in m_stackNames,
 * with their ends in m_stackEnds, so end tags can be matched. next turns tokens into events and
 * makes the first error stick; capture, called right after a Start event, copies that whole
 * element so a caller can parse it alone. readMore is the only place the buffer grows or shrinks.
 */
#include "import/workbook/XmlElementStream.h"

#include <cstring>

namespace brevol {

namespace {

// Each read asks the source for 256 KiB; the same size is the least amount of consumed data worth
// dropping from the buffer's front.
constexpr std::size_t kReadChunk = 256 * 1024;

// Characters that end a tag name, so <row r="1"> gives the name row.
bool IsNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

} // namespace

XmlElementStream::XmlElementStream(XmlSource& source, std::size_t maxDepth,
                                   std::size_t maxElementBytes)
    : m_source(source), m_maxDepth(maxDepth), m_maxElementBytes(maxElementBytes)
{}

// Drops any prefix up to the first colon: "x:row" gives "row", and "row" stays as it is.
std::string_view XmlElementStream::LocalName(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view XmlElementStream::parentLocalName() const
{
    // The last start tag is on the stack unless it closed itself.
    const std::size_t open = m_stackEnds.size();
    // After a Start event, a self-closing tag was not pushed, so the top of the stack is its
    // parent; otherwise the top is the element itself and the parent lies one below. parentIndex
    // counts from 1.
    const std::size_t parentIndex = m_selfClosing ? open : open - 1;
    // 0 means the element is the root; with an empty stack, open - 1 wraps to the largest size_t,
    // which the second test catches.
    if (parentIndex == 0 || parentIndex > open) {
        return {};
    }
    // Names are stored back to back, each spanning from the previous end to its own: "rowc" with
    // ends 3, 4 holds row and c, and index 2 is c.
    const std::size_t end = m_stackEnds[parentIndex - 1];
    const std::size_t begin = parentIndex >= 2 ? m_stackEnds[parentIndex - 2] : 0;
    return LocalName(std::string_view(m_stackNames).substr(begin, end - begin));
}

// Appends the next chunk of the source, first dropping what nobody needs
// any more; positions are kept relative to the buffer.
bool XmlElementStream::readMore()
{
    if (m_endOfInput) {
        return false;
    }
    // While capture holds an element, the bytes kept from its start may not grow past the element
    // limit.
    if (m_keepFrom != std::string::npos && m_buffer.size() - m_keepFrom > m_maxElementBytes) {
        m_error = "an element too large to import";
        return false;
    }
    // Nothing before the earliest of the capture start, the scan position and the current tag
    // start is needed again.
    const std::size_t keep = std::min(m_keepFrom, std::min(m_pos, m_tagBegin));
    // Dropping only when over 256 KiB and more than half the buffer moves fewer bytes than it
    // frees: with 600 KiB buffered and 400 KiB unneeded, 400 KiB go and every position moves back
    // by as much.
    if (keep > kReadChunk && keep * 2 > m_buffer.size()) {
        m_buffer.erase(0, keep);
        m_consumedBefore += keep;
        m_pos -= keep;
        m_tagBegin -= keep;
        // m_tagEnd may lie inside the dropped prefix; it is clamped at 0.
        m_tagEnd = m_tagEnd >= keep ? m_tagEnd - keep : 0;
        if (m_keepFrom != std::string::npos) {
            m_keepFrom -= keep;
        }
    }
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + kReadChunk);
    const long long got = m_source.read(m_buffer.data() + old, kReadChunk);
    // A negative count from a failed read adds nothing to the buffer.
    m_buffer.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
    // Workbook parts are UTF-8; a UTF-16 one would read as a stream of
    // NULs and stray bytes, so say what it is.
    if (old == 0 && m_consumedBefore == 0 && m_buffer.size() >= 2 &&
        (m_buffer.compare(0, 2, "\xFF\xFE") == 0 || m_buffer.compare(0, 2, "\xFE\xFF") == 0 ||
         m_buffer[0] == '\0' || m_buffer[1] == '\0')) {
        // Checked only on the very first chunk: a byte-order mark, or a NUL in either of the first
        // two bytes, marks UTF-16.
        m_error = "the document is in UTF-16, not UTF-8";
        m_endOfInput = true;
        return false;
    }
    if (got < 0) {
        m_error = "the document cannot be read";
        m_endOfInput = true;
        return false;
    }
    // Zero bytes read means the source is exhausted; m_endOfInput makes every later call return
    // false at once.
    if (got == 0) {
        m_endOfInput = true;
        return false;
    }
    return true;
}

// Moves m_pos past the next occurrence of `terminator`.
bool XmlElementStream::skipPast(std::string_view terminator)
{
    for (;;) {
        // m_pos stays before the terminator until it is found; on a match it moves just past it.
        const std::size_t at = m_buffer.find(terminator, m_pos);
        if (at != std::string::npos) {
            m_pos = at + terminator.size();
            return true;
        }
        // Keep the last few bytes: the terminator may straddle two chunks.
        if (m_buffer.size() - m_pos >= terminator.size()) {
            m_pos = m_buffer.size() - terminator.size() + 1;
        }
        m_tagBegin = m_pos; // what was skipped need not be kept
        if (!readMore()) {
            return false;
        }
    }
}

bool XmlElementStream::push(std::string_view name)
{
    // lex checks the depth too; this guard keeps push itself within the limit.
    if (m_stackEnds.size() >= m_maxDepth) {
        m_error = "elements nested too deeply";
        return false;
    }
    m_stackNames.append(name);
    m_stackEnds.push_back(m_stackNames.size());
    return true;
}

bool XmlElementStream::pop(std::string_view name)
{
    if (m_stackEnds.empty()) {
        m_error = "an end tag without its start tag";
        return false;
    }
    const std::size_t end = m_stackEnds.back();
    const std::size_t begin = m_stackEnds.size() >= 2 ? m_stackEnds[m_stackEnds.size() - 2] : 0;
    // An end tag must match the innermost open name exactly, prefix included.
    if (std::string_view(m_stackNames).substr(begin, end - begin) != name) {
        m_error = "an end tag that does not match its start tag";
        return false;
    }
    m_stackEnds.pop_back();
    // Truncating m_stackNames to the previous end removes the name.
    m_stackNames.resize(begin);
    return true;
}

XmlElementStream::Token XmlElementStream::lex()
{
    for (;;) {
        // Text up to the next markup; nothing before it need be kept.
        m_tagBegin = m_pos;
        const std::size_t lt = m_buffer.find('<', m_pos);
        if (lt == std::string::npos) {
            m_pos = m_buffer.size();
            if (!readMore()) {
                return m_error.empty() ? Token::Finished : Token::Failed;
            }
            continue;
        }
        m_pos = lt;
        m_tagBegin = lt;
        // Reads until 9 bytes follow the '<', enough to recognise "<![CDATA["; near the end of
        // input fewer may be there, and the comparisons below then simply fail.
        while (m_buffer.size() - m_pos < 9 && readMore()) {
        }
        const std::string_view ahead = std::string_view(m_buffer).substr(m_pos, 9);
        if (ahead.substr(0, 2) == "<?") {
            if (!skipPast("?>")) {
                m_error = "an unterminated processing instruction";
                return Token::Failed;
            }
            continue;
        }
        if (ahead.substr(0, 4) == "<!--") {
            if (!skipPast("-->")) {
                m_error = "an unterminated comment";
                return Token::Failed;
            }
            continue;
        }
        if (ahead == "<![CDATA[") {
            if (!skipPast("]]>")) {
                m_error = "an unterminated CDATA section";
                return Token::Failed;
            }
            continue;
        }
        // Any other "<!" construct, such as a DOCTYPE, stops the stream instead of being parsed.
        if (ahead.substr(0, 2) == "<!") {
            m_error = "a document type declaration";
            return Token::Failed;
        }

        // A tag: up to the '>' outside quoted attribute values.
        std::size_t i = m_pos + 1;
        // Tracks whether the scan is inside a quoted attribute value, so a '>' within quotes does
        // not end the tag.
        char quote = 0;
        for (;;) {
            // A start tag is bounded like a captured element: an attribute
            // of gigabytes must not be buffered whole.
            if (i - m_pos > m_maxElementBytes) {
                m_error = "a tag too large to import";
                return Token::Failed;
            }
            if (i >= m_buffer.size()) {
                // The scan position is kept as an offset from m_pos, because readMore may drop the
                // buffer's front and move m_pos.
                const std::size_t offset = i - m_pos;
                if (!readMore()) {
                    m_error = "an unterminated tag";
                    return Token::Failed;
                }
                i = m_pos + offset;
                continue;
            }
            const char c = m_buffer[i];
            if (quote != 0) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '<') {
                m_error = "a '<' inside a tag";
                return Token::Failed;
            }
            ++i;
        }
        m_tagBegin = m_pos;
        m_tagEnd = i + 1;
        m_pos = m_tagEnd;
        // The tag holds at least '<' and '>', so the byte after '<' exists.
        const bool end = m_buffer[m_tagBegin + 1] == '/';
        std::size_t nameBegin = m_tagBegin + (end ? 2 : 1);
        std::size_t nameEnd = nameBegin;
        // The name runs from after "<" or "</" to the first whitespace, '/' or '>'.
        while (nameEnd < m_tagEnd - 1 && !IsNameEnd(m_buffer[nameEnd])) {
            ++nameEnd;
        }
        m_name.assign(m_buffer, nameBegin, nameEnd - nameBegin);
        if (m_name.empty()) {
            m_error = "a tag without a name";
            return Token::Failed;
        }
        if (end) {
            // For an end tag, the depth is that of the element being closed, taken before the pop.
            m_depth = m_stackEnds.size();
            m_selfClosing = false;
            return pop(m_name) ? Token::End : Token::Failed;
        }
        // A '/' right before the closing '>' marks a self-closing tag.
        m_selfClosing = m_buffer[m_tagEnd - 2] == '/' && m_tagEnd - 2 > m_tagBegin;
        // A self-closing element gets the depth of a child of the current top but is never pushed,
        // so no End event follows it.
        m_depth = m_stackEnds.size() + 1;
        if (m_depth > m_maxDepth) {
            m_error = "elements nested too deeply";
            return Token::Failed;
        }
        if (!m_selfClosing && !push(m_name)) {
            return Token::Failed;
        }
        return Token::Start;
    }
}

XmlElementStream::Event XmlElementStream::fail(std::string message)
{
    // Keeps the first message: a specific one set in lex survives the general one passed here.
    if (m_error.empty()) {
        m_error = std::move(message);
    }
    return Event::Failed;
}

XmlElementStream::Event XmlElementStream::next()
{
    // Once anything has failed, every later call fails too.
    if (!m_error.empty()) {
        return Event::Failed;
    }
    switch (lex()) {
    case Token::Start:
        return Event::Start;
    case Token::End:
        return Event::End;
    case Token::Finished:
        // Running out of input with elements still open is an error, not the end.
        if (!m_stackEnds.empty()) {
            return fail("the document ends inside an element");
        }
        return Event::Finished;
    case Token::Failed:
        break;
    }
    return fail("the document is malformed");
}

bool XmlElementStream::capture(std::string& element)
{
    // A self-closing tag, such as <c r="A1"/>, is a complete element by itself, and nothing more
    // is read.
    if (m_selfClosing) {
        element.assign(m_buffer, m_tagBegin, m_tagEnd - m_tagBegin);
        return true;
    }
    // Called after a Start event, so the captured element is on top of the stack; outer is the
    // stack size once it has closed.
    const std::size_t outer = m_stackEnds.size() - 1;
    // Pinning the element's start keeps readMore from dropping it while the rest is read.
    m_keepFrom = m_tagBegin;
    for (;;) {
        const Token token = lex();
        // A lex failure keeps its own message; running out of input gets this one.
        if (token == Token::Failed || token == Token::Finished) {
            m_keepFrom = std::string::npos;
            fail("the document ends inside an element");
            return false;
        }
        // The limit is checked again after each token, since text between tags never passes the
        // tag-length check.
        if (m_pos - m_keepFrom > m_maxElementBytes) {
            m_keepFrom = std::string::npos;
            fail("an element too large to import");
            return false;
        }
        // Nested elements are matched by depth, not name: in <a><a/></a> only the outer end tag
        // ends the capture.
        if (token == Token::End && m_stackEnds.size() == outer) {
            element.assign(m_buffer, m_keepFrom, m_pos - m_keepFrom);
            m_keepFrom = std::string::npos;
            return true;
        }
    }
}

std::string XmlElementStream::startTagElement() const
{
    // Copies the start tag and, unless it already closed itself, adds a '/' before its '>', so
    // <row r="1"> becomes <row r="1"/>: the tag alone as a complete element, without its content.
    std::string tag(m_buffer, m_tagBegin, m_tagEnd - m_tagBegin);
    if (!m_selfClosing && tag.size() >= 2) {
        tag.insert(tag.size() - 1, "/");
    }
    return tag;
}

} // namespace brevol
