#pragma once

namespace brevol {

// One item's response under the probit model at a factor value θ.
struct ItemResponse
{
    double probability = 0.0; // P(y = 1 | θ)
    double information = 0.0; // the item's Fisher information about θ
};

// With z = intercept + slope · θ (the intercept is the item's covariate part
// at the covariates' means, the slope its loading):
//   P(y = 1 | θ) = Φ(z),
//   I(θ) = slope² · φ(z)² / (Φ(z) · (1 − Φ(z))).
// Φ and 1 − Φ are both taken from erfc, so neither tail loses its digits to
// cancellation; where the denominator underflows (|z| beyond about 37) the
// information is 0, its limit. A test's information is the sum over its items.
ItemResponse ProbitItemResponse(double intercept, double slope, double theta);

} // namespace brevol
