#pragma once

#include <string>
#include <string_view>

namespace brevol {

// The string helpers every layer and program shares. Two kinds of case rule
// live side by side on purpose, because the places that use them were built
// on one or the other and must keep reading what they read before:
// - "Ascii" helpers change only the letters a-z and A-Z, whatever the locale
//   (format codes, type letters, engine input, formulas);
// - the others go through std::tolower, so under a locale other than "C"
//   (the workbench runs under the user's) they also fold that character
//   set's letters (file names, settings, stored names).

constexpr char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperAscii(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Every byte through std::tolower.
std::string Lower(std::string text);

// Byte by byte through std::tolower.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view text, std::string_view tail);

// Without leading and trailing spaces (code 32 only: a tab stays). Inline,
// for the loops that trim every imported field.
inline std::string_view TrimSpaces(std::string_view text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && *begin == ' ') {
        ++begin;
    }
    while (end != begin && end[-1] == ' ') {
        --end;
    }
    return {begin, static_cast<std::size_t>(end - begin)};
}

// Without leading and trailing blanks: spaces and tabs.
std::string_view TrimBlanks(std::string_view text);

// Every occurrence of `search` replaced, left to right, never rescanning a
// replacement; comparison 0 is exact, 1 ignores case (as Lower does). An
// empty search text returns the text unchanged.
std::string ReplaceText(const std::string& text, const std::string& search,
                        const std::string& replacement, int comparison = 0);

} // namespace brevol
