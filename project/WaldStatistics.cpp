/*
 * Turns an estimate and its standard error into a z value, a two-sided normal p value and a 95%
 * interval, or four NaNs when either input is unusable.
 */
#include "project/WaldStatistics.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace brevol {

WaldStatistics ComputeWaldStatistics(double estimate, double standardError)
{
    constexpr double kQuantile975 = 1.959963984540054;
    WaldStatistics w;
    // The negated comparison also rejects a NaN standard error, which fails every comparison.
    if (!(standardError > 0.0) || !std::isfinite(standardError) || !std::isfinite(estimate)) {
        const double na = std::numeric_limits<double>::quiet_NaN();
        return {na, na, na, na};
    }
    w.z = estimate / standardError;
    // Example: estimate 2 and standard error 1 give z 2, p about 0.0455 and the interval 0.04 to
    // 3.96.
    w.p = std::erfc(std::abs(w.z) / std::numbers::sqrt2);
    w.lower = estimate - kQuantile975 * standardError;
    w.upper = estimate + kQuantile975 * standardError;
    return w;
}

} // namespace brevol
