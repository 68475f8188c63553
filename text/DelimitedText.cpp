/*
 * Gives string-owning access to the shared line splitting. SplitDelimitedLine runs one
 * DelimitedFields split with the resolved delimiter and copies each field view into its own
 * string. NextCsvField peels one CSV field off the front of a string through the shared CSV field
 * scanner. StripDoubleQuotes drops every quote character.
 */
#include "text/DelimitedText.h"

#include "text/CsvFieldScan.h"
#include "text/DelimitedFields.h"

#include <algorithm>

namespace brevol {

namespace {

const char kQuote = '"';

} // namespace

std::string StripDoubleQuotes(const std::string& text)
{
    // A text with no quote at all is returned as it is, without building a second string.
    if (text.find(kQuote) == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != kQuote; });
    return out;
}

std::string NextCsvField(std::string& rest, const std::string& delimiter, std::string& field)
{
    field.clear();
    if (rest.empty()) {
        return {};
    }
    std::size_t position = 0;
    tokenizer::CsvSpan span;
    const tokenizer::CsvFault fault = tokenizer::ScanCsvField(rest, position, delimiter, span);
    // On a SingleQuotes fault the field stays empty, but rest still loses the characters the scan
    // passed over.
    if (fault != tokenizer::CsvFault::SingleQuotes) {
        // A doubled quote inside the quotes stands for one quote.
        for (std::size_t i = span.begin; i < span.end; ++i) {
            field += rest[i];
            // Skipping the character after a quote keeps one quote of each doubled pair: a span
            // reading a""b gives the field a"b.
            if (rest[i] == kQuote) {
                ++i;
            }
        }
    }
    rest.erase(0, position);
    return tokenizer::CsvFaultText(fault);
}

SplitResult SplitDelimitedLine(const std::string& delimiterSpec, const std::string& line)
{
    DelimitedFields fields;
    SplitResult result;
    result.error = fields.split(ResolveDelimiter(delimiterSpec), line);
    // The views point into the local DelimitedFields or into line, so they are copied into strings
    // before fields goes out of scope.
    result.fields.assign(fields.fields().begin(), fields.fields().end());
    return result;
}

} // namespace brevol
