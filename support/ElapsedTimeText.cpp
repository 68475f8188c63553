/*
 * Formats a count of seconds as m:ss, or as h:mm:ss from one hour on.
 */
#include "support/ElapsedTimeText.h"

#include <algorithm>
#include <cstdio>

namespace brevol {

std::string ElapsedTimeText(std::int64_t seconds)
{
    const long long total = std::max<std::int64_t>(seconds, 0);
    const long long hours = total / 3600;
    // Example: 3723 s gives 1 hour, 62 % 60 = 2 minutes and 3 seconds, so "1:02:03".
    const long long minutes = total / 60 % 60;
    const long long rest = total % 60;
    char text[40];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", minutes, rest);
    }
    return text;
}

} // namespace brevol
