#pragma once

#include "project/JsonEvents.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// Reads one JSON text (RFC 8259, UTF-8, nothing but white space after it)
// from a source in pieces and reports it as events, so that a document of
// any size needs memory only for one piece of input and one text of it.
// Nesting has no limit but memory: a bit a level, no recursion.
//
// Texts without escapes or non-ASCII characters that lie within one piece
// are reported in place; the others are put together in a buffer of their
// own.
class JsonEventReader
{
public:
    // Fills `buffer` with up to `capacity` bytes of input and says how many;
    // 0 ends the input.
    using Source = std::function<std::size_t(char* buffer, std::size_t capacity)>;

    static constexpr std::size_t kDefaultPieceBytes = std::size_t(1) << 20;

    explicit JsonEventReader(Source source, std::size_t pieceBytes = kDefaultPieceBytes);

    // Reads the whole input. False when `events` stopped it or the input is
    // not one JSON text; syntaxError() tells which.
    bool read(JsonEvents& events);

    bool syntaxError() const { return m_syntaxError; }
    // The offset of the byte at which the input stopped being JSON (the
    // input's length when it ended too early).
    std::uint64_t errorPosition() const { return m_errorPosition; }

    // How many bytes of input have been taken in so far.
    std::uint64_t position() const;

    // A source that hands out the bytes of `text`, which must outlive it.
    static Source FromText(std::string_view text);

private:
    int peek();
    int get();
    bool refill();
    bool syntax();
    void skipSpace();
    bool expect(char c);

    bool parseValue(JsonEvents& events);
    bool parseKey(JsonEvents& events);
    // Reads a text whose opening quote was read; on success `text` holds it,
    // a view in place or into m_text.
    bool parseString(std::string_view& text);
    bool parseEscape();
    bool parseNonAscii(int lead);
    bool parseNumber(JsonEvents& events);
    bool parseLiteral(JsonEvents& events);

    Source m_source;
    std::unique_ptr<char[]> m_piece; // left uninitialised: the source fills it
    std::size_t m_pieceBytes = 0;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    std::uint64_t m_pieceOffset = 0; // input bytes before the current piece
    bool m_ended = false;
    std::string m_text;
    std::vector<bool> m_open; // per open container: true for an object
    bool m_syntaxError = false;
    std::uint64_t m_errorPosition = 0;
};

} // namespace brevol
