#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// Bytes of an XML document as they are unpacked.
class XmlSource
{
public:
    virtual ~XmlSource() = default;
    // Up to `size` bytes: the number read, 0 at the end, negative on a fault.
    virtual long long read(char* buffer, std::size_t size) = 0;
};

// Walks the elements of an XML document of any size as it streams in,
// without building it in memory: start and end tags in order, with the depth
// and the names around them. Elements of interest (a row, a string) are
// captured whole and handed to a parser of small documents (pugixml). Text,
// comments, processing instructions and CDATA sections are skipped; a
// document type declaration (which workbooks never have, and which could
// define entities) is refused, as is a document in UTF-16. Nesting deeper
// than `maxDepth`, an element or a single tag longer than `maxElementBytes`,
// mismatched or unterminated tags are faults.
class XmlElementStream
{
public:
    XmlElementStream(XmlSource& source, std::size_t maxDepth, std::size_t maxElementBytes);

    enum class Event
    {
        Start,    // a start tag, or an empty element (selfClosing(); no End follows)
        End,      // an end tag
        Finished, // the end of the document
        Failed    // see error()
    };
    Event next();

    // Of the tag last returned.
    const std::string& name() const { return m_name; }
    std::string_view localName() const { return LocalName(m_name); }
    std::size_t depth() const { return m_depth; } // 1 for the root element
    bool selfClosing() const { return m_selfClosing; }
    // The local name of the element around the last start tag; empty at the root.
    std::string_view parentLocalName() const;

    // After a Start: the whole element, from its start tag to its end tag;
    // the stream goes on after it.
    bool capture(std::string& element);
    // After a Start: the start tag written as an empty element, to read its
    // attributes.
    std::string startTagElement() const;

    // Unpacked bytes consumed so far.
    std::uint64_t bytesConsumed() const { return m_consumedBefore + m_pos; }
    const std::string& error() const { return m_error; }

    static std::string_view LocalName(std::string_view qualified);

private:
    enum class Token
    {
        Start,
        End,
        Finished,
        Failed
    };
    Token lex();
    bool readMore();
    bool skipPast(std::string_view terminator);
    Event fail(std::string message);
    bool push(std::string_view name);
    bool pop(std::string_view name);

    XmlSource& m_source;
    std::size_t m_maxDepth;
    std::size_t m_maxElementBytes;
    std::string m_buffer;
    std::size_t m_pos = 0;                      // next byte to look at
    std::size_t m_keepFrom = std::string::npos; // a capture in progress starts here
    std::size_t m_tagBegin = 0;                 // the tag last lexed: [m_tagBegin, m_tagEnd)
    std::size_t m_tagEnd = 0;
    std::uint64_t m_consumedBefore = 0; // bytes dropped from the front of the buffer
    bool m_endOfInput = false;
    std::string m_name;
    bool m_selfClosing = false;
    std::size_t m_depth = 0;
    std::string m_stackNames;             // open elements' names, one after the other
    std::vector<std::size_t> m_stackEnds; // where each name ends in m_stackNames
    std::string m_error;
};

} // namespace brevol
