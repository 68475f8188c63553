#pragma once

#include <string_view>

namespace brevol {

// The text without leading and trailing blanks (code 32 only), as
// TrimSpaces (project/NumberText.h) gives it, inline for the loops that trim
// every imported field.
inline std::string_view TrimBlanks(std::string_view text)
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

} // namespace brevol
