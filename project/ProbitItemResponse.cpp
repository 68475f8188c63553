/*
 * Computes one probit item's response probability and Fisher information at a given factor value
 * θ.
 */
#include "project/ProbitItemResponse.h"

#include <cmath>
#include <numbers>

namespace brevol {

ItemResponse ProbitItemResponse(double intercept, double slope, double theta)
{
    const double z = intercept + slope * theta;
    const double upper = 0.5 * std::erfc(-z / std::numbers::sqrt2); // Φ(z)
    const double lower = 0.5 * std::erfc(z / std::numbers::sqrt2);  // 1 − Φ(z)
    const double density = std::exp(-0.5 * z * z) / std::sqrt(2.0 * std::numbers::pi);
    const double denominator = upper * lower;
    ItemResponse response;
    response.probability = upper;
    // For example, at z = 0 both Φ and 1 − Φ are 0.5 and φ² is 1/(2π) ≈ 0.159, so the information
    // is about 0.637 · slope².
    response.information =
        denominator > 0.0 ? slope * slope * density * density / denominator : 0.0;
    return response;
}

} // namespace brevol
