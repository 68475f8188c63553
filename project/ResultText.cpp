/*
 * Provides a line cursor over engine output with a running line number, a tab splitter, strict
 * number and count parsers, a whole-file loader and the "file, line n: …" message format.
 * SummaryReader drives nextLine and Fields, then turns fields into values with Number and Count.
 */
#include "project/ResultText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace brevol {

// A final newline leaves m_rest empty, so no extra blank line is produced; "a\n\nb" yields "a", ""
// and "b". One trailing '\r' is dropped so CRLF text reads like LF text.
bool ResultText::nextLine(std::string_view& line)
{
    if (m_rest.empty()) {
        return false;
    }
    const std::size_t end = m_rest.find('\n');
    line = m_rest.substr(0, end);
    m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    ++m_lineNumber;
    return true;
}

// When no tab is left, tab - start is huge and substr clamps it to the rest of the line. There is
// always at least one field; "a\t\tb" gives "a", "" and "b", and a trailing tab gives an empty
// last field.
std::vector<std::string_view> ResultText::Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

std::optional<double> ResultText::Number(std::string_view field)
{
    if (field == "NA") {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double value = 0.0;
    const char* end = field.data() + field.size();
    // from_chars takes no leading '+', which C's printf never writes.
    const auto [next, error] = std::from_chars(field.data(), end, value);
    // The whole field must parse; an overflowing value fails through the error code, and "inf" or
    // "nan" text fails the finiteness test.
    if (field.empty() || error != std::errc() || next != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Only plain decimal digits pass: a minus sign parses but fails value < 0, and a value beyond int
// fails through the error code.
std::optional<int> ResultText::Count(std::string_view field)
{
    int value = 0;
    const char* end = field.data() + field.size();
    const auto [next, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || error != std::errc() || next != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// Opens at the end to read the size, then seeks back and reads in binary, so carriage returns
// reach nextLine unchanged. Fails when the file cannot be opened, its size cannot be told, or the
// read comes up short.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(text.data(), size));
}

std::string LineMessage(const std::string& fileName, int line, const std::string& what)
{
    return fileName + ", line " + std::to_string(line) + ": " + what;
}

} // namespace brevol
