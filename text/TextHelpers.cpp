/*
 * Implements the shared string helpers. The Ascii functions fold only a-z through the constexpr
 * UpperAscii, while Lower, EqualsIgnoringCase and EndsWithIgnoringCase send each byte through
 * std::tolower under the current locale. The trimming helpers return views into the given text,
 * and ReplaceText finds matches on lowered copies but copies the original text's bytes around
 * them.
 */
#include "text/TextHelpers.h"

#include <algorithm>
#include <cctype>

namespace brevol {

namespace {

bool SameLetterInLocale(char a, char b)
{
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values, which it does not accept.
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::string UpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        c = UpperAscii(c);
    }
    return result;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return UpperAscii(x) == UpperAscii(y);
           });
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetterInLocale);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail)
{
    // The size test comes first, so substr is never given a start past the end of text.
    return text.size() >= tail.size() &&
           EqualsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

std::string_view TrimBlanks(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) {
        ++first;
    }
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

std::string ReplaceText(const std::string& text, const std::string& search,
                        const std::string& replacement, int comparison)
{
    if (search.empty()) {
        return text;
    }
    // Lower maps byte to byte and keeps the length, so a position found in haystack is the same
    // position in text. Any comparison other than 1 compares exactly.
    const std::string haystack = comparison == 1 ? Lower(text) : text;
    const std::string needle = comparison == 1 ? Lower(search) : search;
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, from)) {
        out.append(text, from, at - from);
        out += replacement;
        // Resuming after the whole match means a replacement is never rescanned and overlapping
        // matches count once: replacing "aa" in "aaa" gives the replacement followed by "a".
        from = at + search.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

} // namespace brevol
