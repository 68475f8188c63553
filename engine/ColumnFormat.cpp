#include "engine/ColumnFormat.h"

#include "text/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Widest field a code may give; because decimals may not exceed the width, it bounds decimals too.
constexpr int kMaxWidth = 40;
// Cap on the columns one line may describe, summed over all repeats, so "(99999I1,2I1)" fails at
// 100,001.
constexpr long kMaxRepeat = 100000;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Peek gives '\0' at the end, which matches no character the parser looks for, so callers can peek
// without checking AtEnd first.
class FormatScanner
{
public:
    explicit FormatScanner(std::string_view text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_at < m_text.size() && IsBlank(m_text[m_at])) {
            ++m_at;
        }
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }
    void Advance() { ++m_at; }
    // Reads digits; -1 when there are none, a large value is clamped.
    long Number()
    {
        if (!IsDigit(Peek())) {
            return -1;
        }
        long value = 0;
        while (IsDigit(Peek())) {
            // Clamping at 10,000,000 keeps a long digit run from overflowing; the clamped value
            // still fails every later limit instead of wrapping.
            value = std::min<long>(value * 10 + (Peek() - '0'), 10000000);
            Advance();
        }
        return value;
    }
    std::size_t Position() const { return m_at; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

FormatLineResult ParseFormatLine(std::string_view line)
{
    FormatLineResult result;
    // Every failure goes through here and clears the columns, so a failed result never carries a
    // partial list.
    auto fail = [&](const std::string& problem) {
        result.ok = false;
        result.message = "the format line \"" + std::string(line) + "\" " + problem;
        result.columns.clear();
        return result;
    };
    FormatScanner scan(line);
    scan.SkipBlanks();
    if (scan.Peek() != '(') {
        return fail("does not start with \"(\"");
    }
    scan.Advance();
    long total = 0;
    for (;;) {
        scan.SkipBlanks();
        // A missing count reads as -1 and stands for 1; only an explicit 0 is an error.
        long repeat = scan.Number();
        if (repeat == 0) {
            return fail("has a repeat count of 0");
        }
        if (repeat < 0) {
            repeat = 1;
        }
        scan.SkipBlanks();
        // Clearing bit 0x20 maps 'i' and 'f' to 'I' and 'F'; any other character it changes is
        // rejected on the next line.
        const char kind = static_cast<char>(scan.Peek() & ~0x20); // upper case
        if (kind != 'I' && kind != 'F') {
            return fail(scan.AtEnd() ? "ends before its closing \")\""
                                     : "has \"" + std::string(1, scan.Peek()) +
                                           "\" where a column code I w or F w.d belongs");
        }
        scan.Advance();
        scan.SkipBlanks();
        const long width = scan.Number();
        if (width < 1 || width > kMaxWidth) {
            return fail("has a " + std::string(1, kind) + " code without a width from 1 to " +
                        std::to_string(kMaxWidth));
        }
        long decimals = 0;
        scan.SkipBlanks();
        if (kind == 'F') {
            if (scan.Peek() != '.') {
                return fail("has an F code without its decimals (F w.d)");
            }
            scan.Advance();
            scan.SkipBlanks();
            decimals = scan.Number();
            // F3.3 passes, since decimals may equal the width; a missing number reads as -1 and
            // fails here.
            if (decimals < 0 || decimals > width) {
                return fail("has an F code whose decimals are missing or exceed its width");
            }
            scan.SkipBlanks();
        }
        // The running total is checked before the push_back loop, so a huge count fails without
        // allocating first.
        total += repeat;
        if (total > kMaxRepeat) {
            return fail("describes more than " + std::to_string(kMaxRepeat) + " columns");
        }
        for (long i = 0; i < repeat; ++i) {
            result.columns.push_back({kind, static_cast<int>(width), static_cast<int>(decimals)});
        }
        if (scan.Peek() == ',') {
            scan.Advance();
            continue;
        }
        if (scan.Peek() == ')') {
            scan.Advance();
            scan.SkipBlanks();
            if (!scan.AtEnd()) {
                return fail("has text after its closing \")\"");
            }
            return result;
        }
        return fail(scan.AtEnd() ? "ends before its closing \")\""
                                 : "has \"" + std::string(1, scan.Peek()) +
                                       "\" where \",\" or \")\" belongs");
    }
}

// For F5.2, "123" has no point and reads as 123 / 10^2 = 1.23, while "1.5" keeps its own point and
// reads as 1.5.
FieldValue ReadField(std::string_view field, const ColumnFormat& format)
{
    FieldValue result;
    const std::string_view text = brevol::TrimBlanks(field);
    if (text.empty()) {
        result.problem = "is blank";
        return result;
    }
    const std::string notNumber = format.kind == 'I' ? "is not a whole number" : "is not a number";
    // Check the form first, so that from_chars only sees what we accept.
    std::string normal;
    std::size_t i = 0;
    // A '+' is dropped from the normalized copy because std::from_chars does not accept a leading
    // plus sign.
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') {
            normal += '-';
        }
        ++i;
    }
    int mantissaDigits = 0;
    bool point = false;
    bool exponent = false;
    while (i < text.size() && (IsDigit(text[i]) || text[i] == '.')) {
        if (text[i] == '.') {
            if (point || format.kind == 'I') {
                result.problem = notNumber;
                return result;
            }
            point = true;
        } else {
            ++mantissaDigits;
        }
        normal += text[i++];
    }
    if (mantissaDigits == 0) {
        result.problem = notNumber;
        return result;
    }
    // E or D exponents in either case are accepted only for F columns and rewritten as 'e', so
    // "1.5D3" reaches from_chars as "1.5e3".
    if (i < text.size() && format.kind == 'F' &&
        (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        exponent = true;
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            normal += text[i++];
        }
        int exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            normal += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            result.problem = "is not a number";
            return result;
        }
    }
    // Anything left over, such as an inner blank or a second sign, makes the field fail.
    if (i != text.size()) {
        result.problem = notNumber;
        return result;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // An out-of-range result with a negative exponent counts as underflow, so "1e-400" reads as
    // 0.0 while "1e400" is too large.
    if (error == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow cannot be used.
        if (!exponent || normal.find("e-") == std::string::npos) {
            result.problem = "is too large";
            return result;
        }
        value = 0.0;
    } else if (error != std::errc() || end != normal.data() + normal.size()) {
        result.problem = notNumber;
        return result;
    }
    if (format.kind == 'F' && !point && format.decimals > 0) {
        value /= std::pow(10.0, format.decimals);
    }
    if (!std::isfinite(value)) {
        result.problem = "is too large";
        return result;
    }
    result.ok = true;
    result.value = value;
    return result;
}

} // namespace engine
