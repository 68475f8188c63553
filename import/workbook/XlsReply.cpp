/*
 * Encodes and decodes the records in which worksheet names, cells, progress, a failure message and
 * the end mark are passed as one byte stream. Each record is a one-letter tag followed by 32-bit
 * little-endian numbers and, for texts, a length-prefixed byte string. feed() appends incoming
 * bytes to a pending buffer. parse() then hands each complete record to the optional callbacks and
 * keeps any incomplete tail for the next feed. The first error is kept, and every later feed()
 * fails at once.
 */
#include "import/workbook/XlsReply.h"

namespace brevol {

namespace {

// A declared length above 16 MiB is refused as soon as its header arrives, so a corrupt length
// cannot make the parser wait while it buffers gigabytes.
constexpr std::uint32_t kLongestText = 16u << 20;

void AddNumber(std::string& out, std::uint32_t value)
{
    // The least significant byte comes first: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void AddText(std::string& out, std::string_view text)
{
    AddNumber(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

std::uint32_t NumberAt(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // Rebuilds the value from the highest byte down. The caller must make sure that four bytes
    // exist at `at`.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

} // namespace

void XlsReply::AddName(std::string& out, std::string_view name)
{
    out += 'S';
    AddText(out, name);
}

void XlsReply::AddCell(std::string& out, std::uint32_t row, std::uint32_t column,
                       std::string_view text)
{
    out += 'C';
    AddNumber(out, row);
    AddNumber(out, column);
    AddText(out, text);
}

void XlsReply::AddProgress(std::string& out, std::uint32_t done, std::uint32_t total)
{
    out += 'P';
    AddNumber(out, done);
    AddNumber(out, total);
}

void XlsReply::AddFailure(std::string& out, std::string_view message)
{
    out += 'F';
    AddText(out, message);
}

void XlsReply::AddEnd(std::string& out)
{
    out += 'E';
}

bool XlsReply::feed(std::string_view bytes)
{
    // An earlier fault makes every later feed fail without looking at the new bytes.
    if (!m_error.empty()) {
        return false;
    }
    m_pending.append(bytes);
    return parse();
}

bool XlsReply::parse()
{
    std::size_t at = 0;
    const std::string_view data = m_pending;
    auto fault = [this](const char* what) {
        m_error = what;
        return false;
    };
    while (at < data.size()) {
        const std::size_t left = data.size() - at;
        const char kind = data[at];
        // After the end record, any further byte is an error, even a complete and valid record.
        if (m_ended) {
            return fault("data after the end of the reply");
        }
        // The header sizes are the tag byte plus four bytes for each number: S and F carry a
        // length (1+4), C a row, a column and a length (1+12), and P done and total (1+8).
        std::size_t header = 0;
        std::size_t textAt = 0;
        switch (kind) {
        case 'S':
        case 'F':
            header = 5;
            textAt = 1;
            break;
        case 'C':
            header = 13;
            textAt = 9;
            break;
        case 'P':
            header = 9;
            break;
        case 'E':
            header = 1;
            break;
        default:
            return fault("an unknown record in the reply");
        }
        // An incomplete record stops the loop. The bytes already consumed are dropped below, and
        // this partial record stays pending until more data arrives.
        if (left < header) {
            break;
        }
        std::uint32_t length = 0;
        if (kind == 'S' || kind == 'F' || kind == 'C') {
            length = NumberAt(data, at + textAt);
            if (length > kLongestText) {
                return fault("a text too long in the reply");
            }
        }
        if (left < header + length) {
            break;
        }
        const std::string_view text = data.substr(at + header, length);
        bool accepted = true;
        switch (kind) {
        case 'S':
            // A missing callback accepts the record. Only a callback that returns false refuses
            // it.
            accepted = !onName || onName(text);
            break;
        case 'F':
            // A later failure record replaces an earlier one, and parsing continues after it.
            m_failure.assign(text);
            break;
        case 'C':
            accepted = !onCell || onCell(NumberAt(data, at + 1), NumberAt(data, at + 5), text);
            break;
        case 'P':
            if (onProgress) {
                onProgress(NumberAt(data, at + 1), NumberAt(data, at + 5));
            }
            break;
        case 'E':
            m_ended = true;
            break;
        default:
            break;
        }
        if (!accepted) {
            return fault("the reply was refused");
        }
        at += header + length;
    }
    // Drops only the fully handled records, so a record split across two feeds is put back
    // together.
    m_pending.erase(0, at);
    return true;
}

} // namespace brevol
