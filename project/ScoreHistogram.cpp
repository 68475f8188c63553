/*
 * Counts the finite values into equal-width bins: a first pass finds their range and number, which
 * fix the bin count and width, and a second pass drops each value into its bin.
 */
#include "project/ScoreHistogram.h"

#include <algorithm>
#include <cmath>

namespace brevol {

Histogram ScoreHistogram(const std::vector<double>& values)
{
    Histogram histogram;
    double low = INFINITY;
    double high = -INFINITY;
    std::size_t n = 0;
    for (double value : values) {
        if (std::isfinite(value)) {
            low = std::min(low, value);
            high = std::max(high, value);
            ++n;
        }
    }
    if (n == 0) {
        return histogram;
    }
    histogram.lower = low;
    // With 100 values, log2 100 ≈ 6.64 rounds up to 7, giving 8 bins; 3 values would give 3,
    // raised to 5.
    const int bins =
        std::clamp(static_cast<int>(std::ceil(std::log2(static_cast<double>(n)))) + 1, 5, 50);
    // A range too narrow (or too wide) to divide is one bin.
    const double width = (high - low) / bins;
    if (!(width > 0.0) || !std::isfinite(width)) {
        histogram.counts.assign(1, static_cast<int>(n));
        return histogram;
    }
    histogram.width = width;
    histogram.counts.assign(static_cast<std::size_t>(bins), 0);
    for (double value : values) {
        if (std::isfinite(value)) {
            const double at = std::clamp((value - low) / width, 0.0, bins - 1.0);
            ++histogram.counts[static_cast<std::size_t>(at)];
        }
    }
    return histogram;
}

} // namespace brevol
