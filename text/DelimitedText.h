#pragma once

#include <string>
#include <vector>

namespace brevol {

// The result of splitting one line. On an error the fields gathered before
// the faulty one are kept, so callers can still use them.
struct SplitResult
{
    std::vector<std::string> fields;
    std::string error; // empty when the line split cleanly

    int count() const { return static_cast<int>(fields.size()); }
};

// Splits a whole line by a delimiter setting: "<space>", "<tab>" or
// "<CSV>" (any case), or any other text taken literally as the delimiter.
// Fields are never trimmed and never contain a double quote.
SplitResult SplitDelimitedLine(const std::string& delimiterSpec, const std::string& line);

// Takes one CSV field off the front of `rest` and leaves `rest` starting at
// the character after the field (normally the delimiter). Returns the error
// text, empty on success.
std::string NextCsvField(std::string& rest, const std::string& delimiter, std::string& field);

std::string StripDoubleQuotes(const std::string& text);

} // namespace brevol
