/*
 * Splits one line of text into fields by a delimiter spec. "<space>", "<tab>" and "<CSV>" (in any
 * case) stand for a blank, a tab, and a comma with quoted CSV fields; any other spec is itself the
 * delimiter. SplitDelimitedLine takes fields one at a time from a shrinking copy of the line and
 * checks that each following field starts with the delimiter. Every field passes through
 * StripDoubleQuotes before it is stored. The first error stops the split, and the fields stored
 * before it stay in the result.
 */
#include "import/tokenizer/DelimitedText.h"

#include <algorithm>
#include <cctype>

namespace brevol {

namespace {

const char kQuote = '"';

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    // Both strings must end together: "<CSV>" matches "<csv>" but not "<CSV>x".
    return i == a.size() && b[i] == '\0';
}

// Cuts the text before the first delimiter off `rest`; `rest` keeps the
// delimiter itself, so the caller can tell "ended" from "more to come".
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

} // namespace

std::string StripDoubleQuotes(const std::string& text)
{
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
    // On success, rest starts at the next delimiter or is empty; on an unterminated quote, rest is
    // cleared and the error is returned.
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

    // Quoted field: a doubled quote stands for one quote; the field closes at
    // the first quote that is not doubled, or at a quote that ends the text.
    std::size_t i = 1;
    const std::size_t n = rest.size();
    while (i < n) {
        const char c = rest[i];
        const std::size_t followers = n - i - 1;
        if (c != kQuote) {
            if (followers == 0) {
                break; // the text ends inside the quotes
            }
            field += c;
            ++i;
            continue;
        }
        // For the input "a""b",c this adds a, then one quote for the doubled pair, then b. It
        // closes at the quote before the comma, leaving ",c" in rest.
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

SplitResult SplitDelimitedLine(const std::string& delimiterSpec, const std::string& line)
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

    SplitResult result;
    std::string rest = line;
    // An empty line gives no fields and no error.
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
        // Only single-character delimiters can separate fields. A longer spec that occurs in the
        // line fails here, as does text left after a closing CSV quote.
        if (rest.compare(0, delimiter.size(), delimiter) != 0 || delimiter.size() != 1) {
            result.error = "Illegal delimiter, expecting (" + delimiter + ") but got (" +
                           rest.substr(0, 1) + ").";
            return result;
        }
        // The delimiter is dropped before the next field is taken, so "a," ends with an empty
        // second field: TakeUpToDelimiter on an empty rest gives an empty field.
        rest.erase(0, 1);
        result.error = takeField(field);
        if (!result.error.empty()) {
            return result;
        }
        result.fields.push_back(StripDoubleQuotes(field));
    }
    return result;
}

} // namespace brevol
