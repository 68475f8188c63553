#pragma once

namespace brevol {

// The large-sample test and interval of one estimate from its standard error.
struct WaldStatistics
{
    double z = 0.0;     // estimate / standard error
    double p = 0.0;     // two-sided: 2 · (1 − Φ(|z|)) = erfc(|z| / √2)
    double lower = 0.0; // 95% interval: estimate ∓ 1.959963984540054 · standard error
    double upper = 0.0;
};

// All four are NaN when the standard error is not a positive finite number
// (NA, fixed, or 0); p keeps its digits far into the tail (erfc, not 1 − Φ).
WaldStatistics ComputeWaldStatistics(double estimate, double standardError);

} // namespace brevol
