#pragma once

#include "fileio/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// One response pattern of the engine's ".tab" file: its digits (0, 1, 9 for
// a missing response), how often it was observed and how often the model
// expects it, and the standardised residual. NaN stands for "NA".
struct PatternFrequency
{
    std::string pattern;
    double observed = 0.0;
    double expected = 0.0;
    double residual = 0.0;
};

struct PatternFrequencies : Result
{
    std::vector<PatternFrequency> rows;
};

// Reads the text of a ".tab" file named `fileName` (for messages): its
// heading line, then one line per pattern, all patterns of one length.
PatternFrequencies ReadPatternFrequencies(std::string_view text, const std::string& fileName);

// The indices of the `count` patterns whose residuals are largest in size,
// largest first (the earlier pattern first among equals); patterns without a
// residual are passed over.
std::vector<std::size_t> LargestResiduals(const std::vector<PatternFrequency>& rows,
                                          std::size_t count);

} // namespace brevol
