#include "engine/QuadratureRule.h"

#include "engine/GaussHermite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

QuadratureRule MakeProductRule(int dimension, int pointsPerFactor)
{
    QuadratureRule rule;
    rule.dimension = dimension;
    rule.pointsPerFactor = dimension == 0 ? 1 : pointsPerFactor;
    const GaussHermiteRule line = MakeGaussHermiteRule(rule.pointsPerFactor);
    std::size_t count = 1;
    for (int f = 0; f < dimension; ++f) {
        count *= static_cast<std::size_t>(rule.pointsPerFactor);
    }
    rule.nodes.resize(count * static_cast<std::size_t>(dimension));
    rule.logWeights.resize(count);
    rule.offsets.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t rest = k;
        double logWeight = 0.0;
        double halfSquares = 0.0;
        // The first factor turns slowest, like an odometer.
        for (int f = dimension - 1; f >= 0; --f) {
            const std::size_t index = rest % static_cast<std::size_t>(rule.pointsPerFactor);
            rest /= static_cast<std::size_t>(rule.pointsPerFactor);
            const double t = line.nodes[index];
            rule.nodes[k * static_cast<std::size_t>(dimension) + static_cast<std::size_t>(f)] = t;
            logWeight += line.logWeights[index];
            halfSquares += 0.5 * t * t;
        }
        rule.logWeights[k] = logWeight;
        rule.offsets[k] = logWeight + halfSquares;
    }
    return rule;
}

namespace {

struct ErrorBound
{
    int points;
    double perRow;
};

// Measured per-row errors (see RowErrorBound), by number of factors.
const std::vector<ErrorBound>& Bounds(int factors)
{
    static const std::vector<ErrorBound> bounds[] = {
        {},
        {{11, 1.5e-6},
         {13, 5e-7},
         {15, 1e-7},
         {17, 3e-8},
         {19, 5e-9},
         {21, 1e-9},
         {25, 1e-10},
         {31, 1e-12}},
        {{11, 1.5e-6}, {13, 5e-7}, {15, 1e-7}, {17, 1e-8}, {19, 2e-9}, {21, 5e-10}},
        {{7, 4e-5}, {9, 6e-6}, {11, 2e-6}, {13, 6e-7}, {15, 1e-7}, {17, 2e-8}},
        {{7, 1e-4}, {9, 1.5e-5}, {11, 2e-6}, {13, 4e-7}, {15, 1e-7}},
        {{7, 1e-4}, {9, 1.5e-5}, {11, 2e-6}, {13, 4e-7}},
    };
    return bounds[std::min(factors, 5)];
}

// By number of factors: the floor and ceiling of the accurate grid, the
// ceiling of the grid a small data set affords, and the largest refinement.
constexpr int kFloor[] = {1, 21, 11, 9, 7, 7};
constexpr int kCeiling[] = {1, 31, 21, 17, 11, 9};
constexpr int kAffordable[] = {1, 41, 31, 19, 13, 11};
constexpr int kMaximum[] = {1, 61, 41, 23, 15, 13};
constexpr double kEvaluationBudget = 1e7;

} // namespace

double RowErrorBound(int factors, int points)
{
    if (factors == 0) {
        return 0.0;
    }
    double bound = std::numeric_limits<double>::infinity();
    for (const ErrorBound& entry : Bounds(factors)) {
        if (entry.points <= points) {
            bound = entry.perRow;
        }
    }
    return bound;
}

int AccuratePointsPerFactor(int factors, double totalWeight)
{
    const int f = std::min(factors, 5);
    int points = kFloor[f];
    while (points < kCeiling[f] &&
           totalWeight * RowErrorBound(factors, points) > kIntegrationTolerance) {
        points += 2;
    }
    return points;
}

int StartingPointsPerFactor(int factors, double totalWeight, double distinctRows, int items)
{
    const int f = std::min(factors, 5);
    int points = AccuratePointsPerFactor(factors, totalWeight);
    auto cost = [&](int q) { return distinctRows * items * std::pow(q, factors); };
    while (points + 2 <= kAffordable[f] && cost(points + 2) <= kEvaluationBudget) {
        points += 2;
    }
    return points;
}

int MaximumPointsPerFactor(int factors)
{
    return kMaximum[std::min(factors, 5)];
}

} // namespace engine
