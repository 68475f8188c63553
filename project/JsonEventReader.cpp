/*
 * Reads JSON as a stream of events passed to a JsonEvents handler, pulling input from a Source
 * callback in pieces of fixed size. peek, get and refill manage the piece buffer and the running
 * byte position. read drives the parse: parseValue descends into containers, while the stack
 * m_open records which objects and arrays are still open, so nesting depth costs no call stack.
 * Strings, escapes, UTF-8 and numbers are checked strictly as they are read. A handler returning
 * false stops reading at once, while malformed input goes through syntax, which records where
 * reading stopped.
 */
#include "project/JsonEventReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace brevol {

namespace {

// Bytes a text may hold as they are: everything but the quote, the
// backslash, control characters and the bytes of multi-byte characters.
constexpr std::array<bool, 256> PlainTextBytes()
{
    std::array<bool, 256> plain{};
    // Bytes from 0x20 up to 0x7F are plain, except the quote and the backslash; every byte from
    // 0x80 up goes through the UTF-8 check.
    for (int b = 0x20; b < 0x80; ++b) {
        plain[b] = b != '"' && b != '\\';
    }
    return plain;
}
constexpr std::array<bool, 256> kPlain = PlainTextBytes();

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

int HexValue(int c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendUtf8(std::string& out, std::uint32_t codePoint)
{
    // UTF-8 takes one byte below 0x80, two below 0x800, three below 0x10000 and four above; the
    // escapes passed in reach at most U+10FFFF.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

// A piece of at least one byte keeps refill from asking for zero bytes, which would read as the
// end of input.
JsonEventReader::JsonEventReader(Source source, std::size_t pieceBytes)
    : m_source(std::move(source)), m_piece(new char[std::max<std::size_t>(pieceBytes, 1)]),
      m_pieceBytes(std::max<std::size_t>(pieceBytes, 1))
{
    // The piece starts empty, so the first peek calls the source.
    m_pos = m_end = m_piece.get();
}

JsonEventReader::Source JsonEventReader::FromText(std::string_view text)
{
    // The lambda keeps only a view of the text, so the text must outlive the reader. Each call
    // copies the next bytes and returns 0 once all have been given.
    return [text, offset = std::size_t(0)](char* buffer, std::size_t capacity) mutable {
        const std::size_t n = std::min(capacity, text.size() - offset);
        std::memcpy(buffer, text.data() + offset, n);
        offset += n;
        return n;
    };
}

// This is called only when the piece is used up. The bytes it held are added to m_pieceOffset
// before they are overwritten, so position stays an offset from the start of the input.
bool JsonEventReader::refill()
{
    if (m_ended) {
        return false;
    }
    m_pieceOffset += static_cast<std::uint64_t>(m_end - m_piece.get());
    const std::size_t n = m_source(m_piece.get(), m_pieceBytes);
    m_pos = m_piece.get();
    // A source that reports more bytes than there was room for is clamped to the buffer size.
    m_end = m_pos + std::min(n, m_pieceBytes);
    // Once the source returns 0, it is never called again.
    m_ended = n == 0;
    return !m_ended;
}

int JsonEventReader::peek()
{
    if (m_pos == m_end && !refill()) {
        return -1;
    }
    return static_cast<unsigned char>(*m_pos);
}

int JsonEventReader::get()
{
    const int c = peek();
    if (c >= 0) {
        ++m_pos;
    }
    return c;
}

std::uint64_t JsonEventReader::position() const
{
    return m_pieceOffset + static_cast<std::uint64_t>(m_pos - m_piece.get());
}

bool JsonEventReader::syntax()
{
    // Returns false so that callers can write return syntax(); the saved position is the byte
    // offset reached when the failure was found.
    m_syntaxError = true;
    m_errorPosition = position();
    return false;
}

void JsonEventReader::skipSpace()
{
    for (;;) {
        while (m_pos != m_end &&
               (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t')) {
            ++m_pos;
        }
        if (m_pos != m_end || !refill()) {
            return;
        }
    }
}

bool JsonEventReader::expect(char c)
{
    if (peek() != static_cast<unsigned char>(c)) {
        return syntax();
    }
    ++m_pos;
    return true;
}

bool JsonEventReader::read(JsonEvents& events)
{
    m_syntaxError = false;
    m_open.clear();
    // A byte order mark, which some editors put first, is no part of the text.
    if (peek() == 0xEF) {
        for (const char c : {'\xEF', '\xBB', '\xBF'}) {
            if (!expect(c)) {
                return false;
            }
        }
    }
    if (!parseValue(events)) {
        return false;
    }
    // Each container left open by parseValue is continued here. For "[[1]]", parseValue opens both
    // arrays and reads 1, then this loop closes the inner array and then the outer one.
    while (!m_open.empty()) {
        skipSpace();
        const bool inObject = m_open.back();
        const int c = peek();
        if (c == ',') {
            ++m_pos;
            // A comma must be followed by a member or element, so "[1,]" fails in parseValue at
            // the "]".
            if ((inObject && !parseKey(events)) || !parseValue(events)) {
                return false;
            }
        } else if (c == (inObject ? '}' : ']')) {
            ++m_pos;
            m_open.pop_back();
            // A false from a handler ends reading without marking a syntax error.
            if (!(inObject ? events.end_object() : events.end_array())) {
                return false;
            }
        } else {
            return syntax();
        }
    }
    skipSpace();
    // Only whitespace may follow the top-level value.
    return peek() < 0 || syntax();
}

// Reads a value; a container is opened and its first member or element read,
// down to the first scalar or empty container, and the caller's loop goes on
// with the rest.
bool JsonEventReader::parseValue(JsonEvents& events)
{
    for (;;) {
        skipSpace();
        switch (peek()) {
        case '{':
            ++m_pos;
            // true marks an object and false an array.
            m_open.push_back(true);
            if (!events.start_object()) {
                return false;
            }
            skipSpace();
            if (peek() == '}') {
                ++m_pos;
                m_open.pop_back();
                return events.end_object();
            }
            // A non-empty object reads its first key here and loops to read that member's value,
            // which may itself open a container.
            if (!parseKey(events)) {
                return false;
            }
            continue;
        case '[':
            ++m_pos;
            m_open.push_back(false);
            if (!events.start_array()) {
                return false;
            }
            skipSpace();
            if (peek() == ']') {
                ++m_pos;
                m_open.pop_back();
                return events.end_array();
            }
            // A non-empty array loops to read its first element.
            continue;
        case '"': {
            ++m_pos;
            std::string_view text;
            // The view passed to string points either into the piece buffer or into m_text, and
            // holds only until reading goes on.
            return parseString(text) && events.string(text);
        }
        case 't':
        case 'f':
        case 'n':
            return parseLiteral(events);
        default:
            if (peek() == '-' || IsDigit(peek())) {
                return parseNumber(events);
            }
            return syntax();
        }
    }
}

bool JsonEventReader::parseKey(JsonEvents& events)
{
    skipSpace();
    std::string_view name;
    if (!expect('"') || !parseString(name) || !events.key(name)) {
        return false;
    }
    skipSpace();
    return expect(':');
}

bool JsonEventReader::parseString(std::string_view& text)
{
    const char* start = m_pos;
    const char* p = start;
    // Fast path: when the whole string and its closing quote lie in the current piece with no
    // escapes or non-ASCII bytes, the view points straight into the buffer without copying.
    while (p != m_end && kPlain[static_cast<unsigned char>(*p)]) {
        ++p;
    }
    if (p != m_end && *p == '"') {
        text = std::string_view(start, static_cast<std::size_t>(p - start));
        m_pos = p + 1;
        return true;
    }
    // Otherwise the plain bytes so far are copied into m_text, and the loop goes on, refilling
    // across pieces as get needs.
    m_text.assign(start, p);
    m_pos = p;
    for (;;) {
        p = m_pos;
        while (p != m_end && kPlain[static_cast<unsigned char>(*p)]) {
            ++p;
        }
        m_text.append(m_pos, p);
        m_pos = p;
        const int c = get();
        if (c == '"') {
            text = m_text;
            return true;
        }
        // A raw control byte or the end of input ends the string with an error; stepping back
        // leaves the error position at the control byte.
        if (c < 0 || c < 0x20) {
            if (c >= 0) {
                --m_pos;
            }
            return syntax();
        }
        if (c == '\\') {
            if (!parseEscape()) {
                return false;
            }
        } else if (c >= 0x80) {
            if (!parseNonAscii(c)) {
                return false;
            }
        } else {
            m_text += static_cast<char>(c);
        }
    }
}

bool JsonEventReader::parseEscape()
{
    const int c = peek();
    const char* simple = c >= 0 ? std::strchr("\"\\/bfnrt", c) : nullptr;
    // strchr also finds the terminating NUL, so a 0 byte must be refused separately; kMeaning
    // lists the byte for each escape in the same order as the letters.
    if (simple != nullptr && c != 0) {
        ++m_pos;
        static constexpr char kMeaning[] = "\"\\/\b\f\n\r\t";
        m_text += kMeaning[simple - "\"\\/bfnrt"];
        return true;
    }
    const auto hex4 = [this](std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(peek());
            if (digit < 0) {
                return syntax();
            }
            ++m_pos;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    };
    std::uint32_t codePoint = 0;
    if (!expect('u') || !hex4(codePoint)) {
        return false;
    }
    // A low surrogate may not stand alone.
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
        return syntax();
    }
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
        std::uint32_t low = 0;
        if (!expect('\\') || !expect('u') || !hex4(low)) {
            return false;
        }
        if (low < 0xDC00 || low > 0xDFFF) {
            return syntax();
        }
        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(m_text, codePoint);
    return true;
}

// A multi-byte character must be well-formed UTF-8: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool JsonEventReader::parseNonAscii(int lead)
{
    int count = 0;
    int low = 0x80;
    int high = 0xBF;
    // The lead byte decides how many continuation bytes follow. Leads outside these ranges (stray
    // continuation bytes, 0xC0, 0xC1, 0xF5 and up) are refused, and stepping back places the error
    // at the lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        // Only the first continuation byte has a narrowed range. After E0 it must be A0–BF to rule
        // out overlong forms, and after ED it must be 80–9F to rule out surrogates; the bounds for
        // F0 and F4 keep four-byte forms within U+10000 to U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        --m_pos;
        return syntax();
    }
    m_text += static_cast<char>(lead);
    for (int i = 0; i < count; ++i) {
        const int c = peek();
        if (c < low || c > high) {
            return syntax();
        }
        ++m_pos;
        m_text += static_cast<char>(c);
        // Later continuation bytes take the full 80–BF range.
        low = 0x80;
        high = 0xBF;
    }
    return true;
}

bool JsonEventReader::parseNumber(JsonEvents& events)
{
    std::string number;
    const auto digits = [this, &number]() {
        if (!IsDigit(peek())) {
            return syntax();
        }
        while (IsDigit(peek())) {
            number += static_cast<char>(get());
        }
        return true;
    };
    const bool negative = peek() == '-';
    if (negative) {
        number += static_cast<char>(get());
    }
    // A leading 0 stands alone, so in "01" the number ends after "0" and the "1" is then refused
    // in read.
    if (peek() == '0') {
        number += static_cast<char>(get());
    } else if (!digits()) {
        return false;
    }
    bool whole = true;
    if (peek() == '.') {
        number += static_cast<char>(get());
        whole = false;
        if (!digits()) {
            return false;
        }
    }
    if (peek() == 'e' || peek() == 'E') {
        number += static_cast<char>(get());
        whole = false;
        if (peek() == '+' || peek() == '-') {
            number += static_cast<char>(get());
        }
        if (!digits()) {
            return false;
        }
    }
    // Whole numbers become exact integers when they fit: non-negative ones up to 2^64-1 and
    // negative ones down to -2^63. Larger ones fall through to a double.
    if (whole) {
        std::uint64_t magnitude = 0;
        bool fits = true;
        for (const char d : std::string_view(number).substr(negative ? 1 : 0)) {
            const auto digit = static_cast<std::uint64_t>(d - '0');
            // The check comes before multiplying, so magnitude*10+digit cannot wrap.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                fits = false;
                break;
            }
            magnitude = magnitude * 10 + digit;
        }
        constexpr auto kMostNegative = std::uint64_t(1) << 63;
        if (fits && !negative) {
            return events.number_unsigned(magnitude);
        }
        if (fits && magnitude < kMostNegative) {
            return events.number_integer(-static_cast<std::int64_t>(magnitude));
        }
        // -2^63 is not the negation of any int64, so it is passed directly.
        if (fits && magnitude == kMostNegative) {
            return events.number_integer(std::numeric_limits<std::int64_t>::min());
        }
    }
    // Not strtod: the reading must not depend on the locale's decimal point.
    double value = 0;
    const auto converted = std::from_chars(number.data(), number.data() + number.size(), value);
    if (converted.ec == std::errc::result_out_of_range) {
        // A number too small for a double is near enough 0; one too large
        // has no value at all and is refused, as other JSON readers do.
        const std::size_t exponent = number.find_first_of("eE");
        // Only a negative exponent marks underflow; "1e400", "1e+400" and an overflowing number
        // without an exponent are refused.
        if (exponent == std::string::npos || number[exponent + 1] != '-') {
            return syntax();
        }
        value = 0.0;
    }
    return events.number_float(value);
}

bool JsonEventReader::parseLiteral(JsonEvents& events)
{
    const int first = peek();
    const std::string_view word = first == 't' ? "true" : first == 'f' ? "false" : "null";
    for (const char c : word) {
        if (!expect(c)) {
            return false;
        }
    }
    // Each letter is matched in turn, so "tru" or "nul" fails at the first wrong or missing byte.
    return first == 'n' ? events.null() : events.boolean(first == 't');
}

} // namespace brevol
