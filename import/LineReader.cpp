#include "import/LineReader.h"

#include <algorithm>
#include <cstring>

namespace brevol {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

} // namespace

LineReader::LineReader(InputFile& file, std::uint64_t offset, std::size_t chunk)
    : m_file(file), m_chunk(chunk == 0 ? kDefaultChunk : chunk), m_bufferOffset(offset),
      m_readOffset(offset)
{
    m_lf = {kNone, 0};
    m_cr = {kNone, 0};
}

// Moves the unread data to the front of the buffer.
void LineReader::shift()
{
    if (m_begin == 0) {
        return;
    }
    const std::size_t shiftBy = m_begin;
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    for (Finder* f : {&m_lf, &m_cr}) {
        f->at = f->at != kNone && f->at >= m_begin ? f->at - shiftBy : kNone;
        f->scanned = std::max(f->scanned, m_begin) - shiftBy;
    }
    m_end -= m_begin;
    m_bufferOffset += m_begin;
    m_begin = 0;
}

// Reads more of the file behind the unread data; false at the end or on a fault.
bool LineReader::fill()
{
    if (m_endOfFile) {
        return false;
    }
    shift();
    if (m_buffer.size() - m_end < m_chunk) {
        m_buffer.resize(std::max(m_buffer.size() * 2, m_end + m_chunk));
    }
    const std::size_t got = m_file.readAt(m_readOffset, m_buffer.data() + m_end, m_chunk);
    m_readOffset += got;
    m_end += got;
    if (got == 0) {
        m_endOfFile = true;
        return false;
    }
    return true;
}

// The first `c` in the unread data, remembering how far it looked so that no
// byte is searched twice.
std::size_t LineReader::find(char c, Finder& finder)
{
    if (finder.at != kNone && finder.at >= m_begin) {
        return finder.at;
    }
    const std::size_t from = std::max(finder.scanned, m_begin);
    const void* hit = from < m_end ? std::memchr(m_buffer.data() + from, c, m_end - from) : nullptr;
    if (hit == nullptr) {
        finder = {kNone, m_end};
        return kNone;
    }
    finder.at = static_cast<std::size_t>(static_cast<const char*>(hit) - m_buffer.data());
    finder.scanned = finder.at + 1;
    return finder.at;
}

bool LineReader::next(std::string_view& line)
{
    bool cutting = false; // the line passed the limit; its kept part is in m_cut
    auto emit = [&](std::size_t end, std::size_t after) {
        const std::string_view text(m_buffer.data() + m_begin, end - m_begin);
        m_begin = after;
        m_lineLength = (cutting ? m_lineLength : 0) + text.size();
        if (cutting) {
            m_cut.append(text.substr(0, std::min(m_lineLimit - m_cut.size(), text.size())));
            line = m_cut;
        } else if (m_lineLimit != 0 && text.size() > m_lineLimit) {
            line = text.substr(0, m_lineLimit);
        } else {
            line = text;
        }
        return true;
    };
    for (;;) {
        const std::size_t lf = find('\n', m_lf);
        const std::size_t cr = find('\r', m_cr);
        const std::size_t end = std::min(lf, cr);
        // A CR as the last byte read may still pair with an LF not yet read.
        const bool pendingCr = end != kNone && end == cr && end + 1 == m_end && !m_endOfFile;
        if (end != kNone && !pendingCr) {
            const bool crLf = end == cr && end + 1 < m_end && m_buffer[end + 1] == '\n';
            return emit(end, end + (crLf ? 2 : 1));
        }
        if (end == kNone && m_endOfFile) {
            if (m_begin < m_end || cutting) {
                return emit(m_end, m_end);
            }
            return false;
        }
        if (m_lineLimit != 0 && m_end - m_begin > m_lineLimit + 1) {
            // Keep what the limit allows and drop the rest of this line as it
            // comes, so an endless line costs no memory.
            const std::size_t keep = (end == kNone ? m_end : end) - m_begin;
            if (!cutting) {
                m_cut.clear();
                m_lineLength = 0;
                cutting = true;
            }
            m_lineLength += keep;
            m_cut.append(m_buffer.data() + m_begin, std::min(keep, m_lineLimit - m_cut.size()));
            m_begin += keep;
        }
        if (!fill() && m_file.failed()) {
            return false;
        }
    }
}

} // namespace brevol
