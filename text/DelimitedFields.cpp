#include "text/DelimitedFields.h"

#include "text/CsvFieldScan.h"
#include "text/TextHelpers.h"

#include <cctype>
#include <cstring>

namespace brevol {

namespace {

const char kQuote = '"';

bool HasQuote(std::string_view text)
{
    return !text.empty() && std::memchr(text.data(), kQuote, text.size()) != nullptr;
}

} // namespace

namespace tokenizer {

CsvFault ScanCsvField(std::string_view line, std::size_t& position, std::string_view delimiter,
                      CsvSpan& span)
{
    const std::size_t n = line.size();
    span = CsvSpan{position, position, false, false};
    if (position >= n) {
        return CsvFault::None;
    }
    if (line[position] != kQuote) {
        std::size_t at = std::string_view::npos;
        if (delimiter.size() == 1) {
            const void* hit = std::memchr(line.data() + position, delimiter[0], n - position);
            if (hit != nullptr) {
                at = static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
            }
        } else {
            at = line.find(delimiter, position);
        }
        span.end = at == std::string_view::npos ? n : at;
        position = span.end;
        return HasQuote(line.substr(span.begin, span.end - span.begin)) ? CsvFault::SingleQuotes
                                                                        : CsvFault::None;
    }

    // A doubled quote stands for one quote; the field closes at the first quote
    // that is not doubled, or at a quote that ends the line. A field whose line
    // ends inside the quotes loses its last character.
    span.quoted = true;
    span.begin = position + 1;
    std::size_t i = span.begin;
    while (i < n) {
        const void* found = std::memchr(line.data() + i, kQuote, n - i);
        if (found == nullptr) {
            span.end = n - 1;
            position = n;
            return CsvFault::Unterminated;
        }
        const std::size_t q =
            static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        if (n - q - 1 >= 2 && line[q + 1] == kQuote) {
            span.doubledQuotes = true;
            i = q + 2;
            continue;
        }
        span.end = q;
        position = q + 1;
        return CsvFault::None;
    }
    // Only a lone opening quote gets here: after a doubled quote at least one
    // character is left to scan.
    span.end = span.begin;
    position = n;
    return CsvFault::Unterminated;
}

std::string CsvFaultText(CsvFault fault)
{
    switch (fault) {
    case CsvFault::None:
        break;
    case CsvFault::SingleQuotes:
        return "Single quotes not allowed in unquoted string";
    case CsvFault::Unterminated:
        return "Unterminated quoted string";
    }
    return {};
}

std::string IllegalDelimiterText(std::string_view delimiter, char got)
{
    std::string text = "Illegal delimiter, expecting (";
    text.append(delimiter);
    text += ") but got (";
    text += got;
    text += ").";
    return text;
}

} // namespace tokenizer

Delimiter ResolveDelimiter(std::string_view setting)
{
    if (EqualsIgnoringCase(setting, "<space>")) {
        return {" ", false};
    }
    if (EqualsIgnoringCase(setting, "<tab>")) {
        return {"\t", false};
    }
    if (EqualsIgnoringCase(setting, "<CSV>")) {
        return {",", true};
    }
    return {std::string(setting), false};
}

void DelimitedFields::add(std::string_view line, std::size_t begin, std::size_t end,
                          bool stripQuotes)
{
    const std::string_view text = line.substr(begin, end - begin);
    if (!stripQuotes || !HasQuote(text)) {
        m_fields.push_back(text);
        return;
    }
    // The buffer holds at most the line's characters, and was reserved for
    // them, so the views into it stay put while it fills.
    const std::size_t start = m_unquoted.size();
    for (const char c : text) {
        if (c != kQuote) {
            m_unquoted += c;
        }
    }
    m_fields.emplace_back(m_unquoted.data() + start, m_unquoted.size() - start);
}

const std::string& DelimitedFields::split(const Delimiter& delimiter, std::string_view line)
{
    using tokenizer::CsvFault;
    m_fields.clear();
    m_unquoted.clear();
    m_error.clear();
    if (line.empty()) {
        return m_error;
    }
    const std::string_view d = delimiter.text;
    const std::size_t n = line.size();
    if (d.size() == 1 && !HasQuote(line)) {
        // Without quotes both modes cut at every delimiter and nothing can
        // go wrong: one pass of memchr.
        const char* begin = line.data();
        const char* const end = begin + n;
        for (;;) {
            const void* hit = std::memchr(begin, d[0], static_cast<std::size_t>(end - begin));
            const char* stop = hit != nullptr ? static_cast<const char*>(hit) : end;
            m_fields.emplace_back(begin, static_cast<std::size_t>(stop - begin));
            if (hit == nullptr) {
                return m_error;
            }
            begin = stop + 1;
        }
    }
    m_unquoted.reserve(line.size());
    std::size_t position = 0;

    // Takes the field at `position` and moves past it; false on a fault.
    auto take = [&]() {
        if (delimiter.csv) {
            tokenizer::CsvSpan span;
            const CsvFault fault = tokenizer::ScanCsvField(line, position, d, span);
            if (fault != CsvFault::None) {
                m_error = tokenizer::CsvFaultText(fault);
                return false;
            }
            add(line, span.begin, span.end, span.doubledQuotes);
            return true;
        }
        const std::size_t at = line.find(d, position);
        const std::size_t end = at == std::string_view::npos ? n : at;
        add(line, position, end, true);
        position = end;
        return true;
    };

    if (!take()) {
        m_fields.clear();
        return m_error;
    }
    while (position < n) {
        if (d.size() != 1 || line[position] != d[0]) {
            m_error = tokenizer::IllegalDelimiterText(d, line[position]);
            return m_error;
        }
        ++position;
        if (!take()) {
            return m_error;
        }
    }
    return m_error;
}

} // namespace brevol
