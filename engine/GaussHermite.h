#pragma once

#include <vector>

namespace engine {

// The n-point Gauss-Hermite rule for expectations under the standard normal
// distribution: sum_k weights[k] f(nodes[k]) approximates E f(Z), Z ~ N(0, 1),
// exactly for polynomials of degree up to 2n - 1. Nodes ascend and are
// symmetric about 0; logWeights holds log weights[k] to full relative
// accuracy also where the weights underflow (about n > 300).
struct GaussHermiteRule
{
    std::vector<double> nodes;
    std::vector<double> weights;
    std::vector<double> logWeights;
};

// n from 1 to 400: eigenvalues of the Jacobi matrix as first estimates,
// polished by Newton steps on the orthonormal Hermite recurrence, which also
// gives each weight as 1 / sum_m p_m(x)^2.
GaussHermiteRule MakeGaussHermiteRule(int n);

} // namespace engine
