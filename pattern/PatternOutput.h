#pragma once

#include "pattern/PatternModel.h"

#include <string>
#include <vector>

namespace pattern {

// The bytes of "PATTERN.OUT": per pattern, a blank, the response digits as
// written, " & ", then each profile's probability with 7 decimals
// right-aligned in 10 columns followed by " & ", and CR LF. Every profile
// goes on the pattern's one line. prob holds PROB(p, k) at p * nProf + k.
std::string FormatPatternOutput(const PatternModel& model, const std::vector<double>& prob);

} // namespace pattern
