/*
 * Builds n-point Gauss-Hermite rules for the standard normal weight. The Jacobi matrix's
 * eigenvalues give rough nodes, Evaluate runs the orthonormal recurrence to supply Newton steps
 * and the log weight, and only the lower half of the nodes is computed, the upper half being
 * mirrored by symmetry.
 */
#include "engine/GaussHermite.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Orthonormal probabilists' Hermite polynomials at x: p_0 = 1,
// p_(m+1) = (x p_m - sqrt(m) p_(m-1)) / sqrt(m + 1). Returns p_n and its
// derivative, and the sum of p_m^2 for m < n scaled by exp(-scale).
struct Recurrence
{
    double value = 0.0;
    double derivative = 0.0;
    double logSumSquares = 0.0;
};

Recurrence Evaluate(int n, double x)
{
    // previous starts as p_(-1) = 0, so the first step gives p_1 = x.
    double previous = 0.0;
    double current = 1.0;
    double dPrevious = 0.0;
    double dCurrent = 0.0;
    double sum = 0.0;
    double logScale = 0.0;
    for (int m = 0; m < n; ++m) {
        // The square is added before advancing, so the sum ends with p_0^2 to p_(n-1)^2.
        sum += current * current;
        const double a = std::sqrt(static_cast<double>(m));
        const double b = std::sqrt(static_cast<double>(m + 1));
        const double next = (x * current - a * previous) / b;
        // Derivative of the recurrence: (p_m + x p_m' - sqrt(m) p_(m-1)') / sqrt(m + 1).
        const double dNext = (current + x * dCurrent - a * dPrevious) / b;
        previous = current;
        current = next;
        dPrevious = dCurrent;
        dCurrent = dNext;
        // Far out the polynomials outgrow the double range: rescale.
        if (std::fabs(current) > 1e150) {
            // All four values and the sum shrink together, so the Newton ratio is unchanged;
            // logScale adds back what the sum's logarithm lost.
            const double s = 1e-150;
            previous *= s;
            current *= s;
            dPrevious *= s;
            dCurrent *= s;
            sum *= s * s;
            logScale += 2.0 * std::log(1e150);
        }
    }
    return {current, dCurrent, std::log(sum) + logScale};
}

} // namespace

GaussHermiteRule MakeGaussHermiteRule(int n)
{
    GaussHermiteRule rule;
    // Symmetric tridiagonal matrix with off-diagonal sqrt(i); its eigenvalues are the zeros of
    // p_n.
    Eigen::MatrixXd jacobi = Eigen::MatrixXd::Zero(n, n);
    for (int i = 1; i < n; ++i) {
        jacobi(i, i - 1) = jacobi(i - 1, i) = std::sqrt(static_cast<double>(i));
    }
    // The eigenvalues are sorted ascending, so indices below (n + 1) / 2 give the non-positive
    // half.
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(jacobi, Eigen::EigenvaluesOnly);
    rule.nodes.resize(n);
    rule.weights.resize(n);
    rule.logWeights.resize(n);
    for (int i = 0; i < (n + 1) / 2; ++i) {
        double x = solver.eigenvalues()(i);
        // For odd n the middle node is set to exactly 0 instead of a tiny eigenvalue.
        if (2 * i + 1 == n) {
            x = 0.0;
        } else {
            // At most eight Newton steps, stopping once a step falls below 1e-15 relative to the
            // node.
            for (int step = 0; step < 8; ++step) {
                const Recurrence r = Evaluate(n, x);
                const double delta = r.value / r.derivative;
                x -= delta;
                if (std::fabs(delta) <= 1e-15 * std::max(1.0, std::fabs(x))) {
                    break;
                }
            }
        }
        // weight = 1 / sum p_m(x)^2 taken in logs; e.g. n = 1: the sum is 1, so node 0 gets weight
        // 1.
        const double logWeight = -Evaluate(n, x).logSumSquares;
        rule.nodes[i] = x;
        // Node i and its mirror n - 1 - i share one weight; for odd n the middle entry is written
        // twice with the same value.
        rule.nodes[n - 1 - i] = -x;
        rule.logWeights[i] = rule.logWeights[n - 1 - i] = logWeight;
        rule.weights[i] = rule.weights[n - 1 - i] = std::exp(logWeight);
    }
    return rule;
}

} // namespace engine
