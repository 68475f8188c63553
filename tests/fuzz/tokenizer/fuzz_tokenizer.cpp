// Differential fuzzing of the delimited-text tokenizer: the one-pass splitter
// must give exactly what the straightforward algorithm below gives (it cuts
// the rest of the line from the front for every field, which costs time
// proportional to the square of the line's length, but is easy to check by
// eye against the rules). Input: one byte choosing the delimiter, the line.

#include "text/DelimitedFields.h"
#include "text/DelimitedText.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace reference {

// The reference treats only the double quote as a quoting character.
const char kQuote = '"';

// Both strings must have the same length, so a prefix such as "<tab" does not equal "<tab>".
bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

// The delimiter is left at the front of rest so the caller can check it; with none found, all of
// rest becomes the field and rest ends empty.
std::string TakeUpToDelimiter(std::string& rest, const std::string& delimiter)
{
    const std::size_t at = rest.find(delimiter);
    if (at == std::string::npos) {
        std::string field;
        field.swap(rest);
        return field;
    }
    std::string field = rest.substr(0, at);
    rest.erase(0, at);
    return field;
}

// In the reference splitter every quote left in a field is removed, including the one kept from a
// doubled pair.
std::string StripDoubleQuotes(const std::string& text)
{
    std::string out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != kQuote; });
    return out;
}

// Returns an error text, or an empty string on success; field is cleared first, so it never keeps
// an earlier value.
std::string NextCsvField(std::string& rest, const std::string& delimiter, std::string& field)
{
    field.clear();
    if (rest.empty()) {
        return {};
    }
    if (rest.front() != kQuote) {
        field = TakeUpToDelimiter(rest, delimiter);
        if (field.find(kQuote) != std::string::npos) {
            field.clear();
            return "Single quotes not allowed in unquoted string";
        }
        return {};
    }
    // Scanning a quoted field: for rest "a""b",x (with a leading quote) the loop adds a, turns the
    // pair into one quote, adds b, then stops at the closing quote and leaves ",x" in rest with
    // field a"b.
    std::size_t i = 1;
    const std::size_t n = rest.size();
    while (i < n) {
        const char c = rest[i];
        const std::size_t followers = n - i - 1;
        if (c != kQuote) {
            // A non-quote character that is the last of rest means no closing quote follows.
            if (followers == 0) {
                break;
            }
            field += c;
            ++i;
            continue;
        }
        // A pair needs two followers, so a doubled quote that ends the text is read as a closing
        // quote followed by a stray quote.
        if (followers >= 2 && rest[i + 1] == kQuote) {
            field += kQuote;
            i += 2;
            continue;
        }
        rest.erase(0, i + 1);
        return {};
    }
    rest.clear();
    return "Unterminated quoted string";
}

brevol::SplitResult SplitDelimitedLine(const std::string& delimiterSpec, const std::string& line)
{
    std::string delimiter = delimiterSpec;
    bool csv = false;
    if (EqualsIgnoringCase(delimiterSpec, "<space>")) {
        delimiter = " ";
    } else if (EqualsIgnoringCase(delimiterSpec, "<tab>")) {
        delimiter = "\t";
    } else if (EqualsIgnoringCase(delimiterSpec, "<CSV>")) {
        delimiter = ",";
        csv = true;
    }
    brevol::SplitResult result;
    std::string rest = line;
    // An empty line gives no fields at all rather than one empty field.
    if (rest.empty()) {
        return result;
    }
    auto takeField = [&](std::string& field) {
        if (csv) {
            return NextCsvField(rest, delimiter, field);
        }
        field = TakeUpToDelimiter(rest, delimiter);
        return std::string();
    };
    std::string field;
    result.error = takeField(field);
    if (!result.error.empty()) {
        return result;
    }
    result.fields.push_back(StripDoubleQuotes(field));
    while (!rest.empty()) {
        // After each field rest must start with a one-character delimiter, so with "::" or "" any
        // text after the first field is an error; "a::b" reports "got (:)".
        if (rest.compare(0, delimiter.size(), delimiter) != 0 || delimiter.size() != 1) {
            result.error = "Illegal delimiter, expecting (" + delimiter + ") but got (" +
                           rest.substr(0, 1) + ").";
            return result;
        }
        // Only the delimiter is dropped before the next field; "a," then takes an empty second
        // field from the empty rest, giving "a" and "".
        rest.erase(0, 1);
        result.error = takeField(field);
        if (!result.error.empty()) {
            return result;
        }
        result.fields.push_back(StripDoubleQuotes(field));
    }
    return result;
}

} // namespace reference

// Both spellings of "<CSV>" are listed so the case-insensitive match is tested; entries are picked
// by choice % 8.
const char* const kSpecifications[] = {"<CSV>", "<space>", "<tab>", ";", "::", "", "\"", "<csv>"};
// Bits 3 and 4 of choice pick the delimiter for the direct NextCsvField comparison.
const char* const kCsvDelimiters[] = {",", ";", "::", ""};

void Check(bool same)
{
    if (!same) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 4096) {
        return 0;
    }
    const unsigned choice = data[0];
    const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string spec = kSpecifications[choice % 8];

    const brevol::SplitResult expected = reference::SplitDelimitedLine(spec, line);
    const brevol::SplitResult actual = brevol::SplitDelimitedLine(spec, line);
    Check(actual.fields == expected.fields && actual.error == expected.error);

    brevol::DelimitedFields fields;
    const std::string error = fields.split(brevol::ResolveDelimiter(spec), line);
    // DelimitedFields, given the resolved delimiter, must agree with the reference in error, count
    // and each field.
    Check(error == expected.error && fields.count() == expected.fields.size());
    for (std::size_t i = 0; i < fields.count(); ++i) {
        Check(fields[i] == expected.fields[i]);
    }

    const std::string delimiter = kCsvDelimiters[(choice / 8) % 4];
    std::string expectedRest = line;
    std::string actualRest = line;
    // Both fields start non-empty so a library call that leaves field unset is caught against the
    // reference, which always clears it.
    std::string expectedField = "stale";
    std::string actualField = "stale";
    const std::string expectedError =
        reference::NextCsvField(expectedRest, delimiter, expectedField);
    const std::string actualError = brevol::NextCsvField(actualRest, delimiter, actualField);
    // The text left in rest is compared as well, since callers go on splitting from it.
    Check(actualError == expectedError && actualRest == expectedRest &&
          actualField == expectedField);
    return 0;
}
