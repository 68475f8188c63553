#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Shared by the tokenizer's two front ends (DelimitedText.cpp and
// DelimitedFields.cpp); not for use elsewhere.
namespace brevol::tokenizer {

enum class CsvFault
{
    None,
    SingleQuotes, // a quote inside an unquoted field
    Unterminated  // a quoted field without its closing quote
};

// Where one field lies in the line: [begin, end). For a quoted field the
// range lies between the quotes and may hold doubled quotes.
struct CsvSpan
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool quoted = false;
    bool doubledQuotes = false;
};

// Takes one CSV field starting at `position` and moves `position` to the
// character after it (normally the delimiter); the end of the line when the
// field is unterminated. Constant work per character of the field.
CsvFault ScanCsvField(std::string_view line, std::size_t& position, std::string_view delimiter,
                      CsvSpan& span);

// The error texts of the faults; empty for None.
std::string CsvFaultText(CsvFault fault);

// "Illegal delimiter, expecting (<delimiter>) but got (<c>)."
std::string IllegalDelimiterText(std::string_view delimiter, char got);

} // namespace brevol::tokenizer
