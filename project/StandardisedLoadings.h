#pragma once

#include <vector>

namespace brevol {

// An item's loadings on the standardised scale of its latent response:
// λ*_f = λ_f / sqrt(1 + Σ_g λ_g²), the correlation of the latent response
// with factor f when the factors are independent standard normals and the
// error has unit variance. Each lies strictly between −1 and 1; the sum of
// their squares (the communality) is below 1.
std::vector<double> StandardisedLoadings(const std::vector<double>& loadings);

} // namespace brevol
