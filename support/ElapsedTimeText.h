#pragma once

#include <cstdint>
#include <string>

namespace brevol {

// How long something has run, as the wait window shows it: minutes and
// seconds ("0:07", "12:34"), with the hours in front from one hour on
// ("1:02:03"). A negative time counts as none.
std::string ElapsedTimeText(std::int64_t seconds);

} // namespace brevol
