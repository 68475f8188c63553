#pragma once

#include "import/InputFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// Reads the lines of a text file fast: a line ends at CR LF, at LF or at a CR
// not followed by LF, anywhere in the file (so files that mix endings read as
// their author saw them); the end is not part of the line, and a final line
// end starts no further line. Lines come as views into the reader's buffer,
// valid until the next call, so a million lines cost no allocation each.
class LineReader
{
public:
    static constexpr std::size_t kDefaultChunk = std::size_t(1) << 20;

    // Reads `file` from the byte `offset` (0-based) on, `chunk` bytes at a
    // time (small chunks only for tests of lines that straddle them). The
    // file must outlive the reader.
    explicit LineReader(InputFile& file, std::uint64_t offset = 0,
                        std::size_t chunk = kDefaultChunk);

    // Keeps at most `limit` characters of each line and skips the rest (for
    // previews of files whose lines may be endless); 0 keeps everything.
    void setLineLimit(std::size_t limit) { m_lineLimit = limit; }

    // The next line; false at the end of the file or after a read fault.
    bool next(std::string_view& line);

    // The length of the line last returned before any cut by the limit.
    std::uint64_t lineLength() const { return m_lineLength; }

    // The file offset of the first byte not yet returned, line end included.
    std::uint64_t position() const { return m_bufferOffset + m_begin; }

    bool failed() const { return m_file.failed(); }

private:
    struct Finder
    {
        std::size_t at;      // position of the character found, or npos
        std::size_t scanned; // no character in [begin, scanned) beyond `at`
    };

    bool fill();
    std::size_t find(char c, Finder& finder);
    void shift();

    InputFile& m_file;
    std::size_t m_chunk;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0; // unread data is [m_begin, m_end)
    std::size_t m_end = 0;
    std::uint64_t m_bufferOffset = 0; // file offset of m_buffer[0]
    std::uint64_t m_readOffset = 0;   // file offset of the next read
    bool m_endOfFile = false;
    Finder m_lf{};
    Finder m_cr{};
    std::size_t m_lineLimit = 0;
    std::string m_cut; // the kept part of a line longer than the limit
    std::uint64_t m_lineLength = 0;
};

} // namespace brevol
