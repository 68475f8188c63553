#include "engine/QuadratureRule.h"

#include "engine/GaussHermite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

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
    rule.signs.assign(count, 1.0);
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

// Adds to weights the tensor product of the rules of the given levels,
// times coefficient, merging nodes by their indices into the rules (the
// rules' nodes differ between levels except 0, the middle node of each).
void AddTensor(const std::vector<GaussHermiteRule>& lines, const std::vector<int>& levels,
               double coefficient, std::map<std::vector<double>, double>& weights)
{
    const int dimension = static_cast<int>(levels.size());
    std::vector<int> index(static_cast<std::size_t>(dimension), 0);
    std::vector<double> node(static_cast<std::size_t>(dimension));
    for (;;) {
        double weight = coefficient;
        for (int f = 0; f < dimension; ++f) {
            const GaussHermiteRule& line = lines[static_cast<std::size_t>(levels[f])];
            const std::size_t i = static_cast<std::size_t>(index[static_cast<std::size_t>(f)]);
            node[static_cast<std::size_t>(f)] = line.nodes[i];
            weight *= line.weights[i];
        }
        weights[node] += weight;
        int f = dimension - 1;
        while (f >= 0) {
            const std::size_t at = static_cast<std::size_t>(f);
            const int points = 2 * levels[at] - 1;
            if (++index[at] < points) {
                break;
            }
            index[at] = 0;
            --f;
        }
        if (f < 0) {
            return;
        }
    }
}

double Binomial(int n, int k)
{
    double value = 1.0;
    for (int i = 1; i <= k; ++i) {
        value = value * (n - k + i) / i;
    }
    return value;
}

} // namespace

QuadratureRule MakeSparseRule(int dimension, int pointsPerFactor)
{
    if (dimension == 0) {
        return MakeProductRule(0, 1);
    }
    const int level = (std::max(pointsPerFactor, 1) + 1) / 2;
    std::vector<GaussHermiteRule> lines(static_cast<std::size_t>(level) + 1);
    for (int l = 1; l <= level; ++l) {
        lines[static_cast<std::size_t>(l)] = MakeGaussHermiteRule(2 * l - 1);
        // The middle node of an odd rule is 0 up to rounding; make it exactly
        // 0 so that the levels share it.
        lines[static_cast<std::size_t>(l)].nodes[static_cast<std::size_t>(l - 1)] = 0.0;
    }
    const int q = dimension + level - 1;
    std::map<std::vector<double>, double> weights;
    std::vector<int> levels(static_cast<std::size_t>(dimension), 1);
    for (;;) {
        int sum = 0;
        for (const int l : levels) {
            sum += l;
        }
        if (sum >= std::max(dimension, q - dimension + 1) && sum <= q) {
            const double coefficient =
                ((q - sum) % 2 == 0 ? 1.0 : -1.0) * Binomial(dimension - 1, q - sum);
            AddTensor(lines, levels, coefficient, weights);
        }
        int f = dimension - 1;
        while (f >= 0) {
            const std::size_t at = static_cast<std::size_t>(f);
            if (++levels[at] <= level) {
                break;
            }
            levels[at] = 1;
            --f;
        }
        if (f < 0) {
            break;
        }
    }

    QuadratureRule rule;
    rule.dimension = dimension;
    rule.pointsPerFactor = 2 * level - 1;
    rule.sparse = true;
    for (const auto& [node, weight] : weights) {
        if (weight == 0.0) {
            continue;
        }
        double halfSquares = 0.0;
        for (const double t : node) {
            halfSquares += 0.5 * t * t;
        }
        rule.nodes.insert(rule.nodes.end(), node.begin(), node.end());
        rule.logWeights.push_back(std::log(std::fabs(weight)));
        rule.signs.push_back(weight < 0.0 ? -1.0 : 1.0);
        rule.offsets.push_back(rule.logWeights.back() + halfSquares);
    }
    return rule;
}

QuadratureRule MakeRule(int dimension, int pointsPerFactor)
{
    return dimension >= 4 ? MakeSparseRule(dimension, pointsPerFactor)
                          : MakeProductRule(dimension, pointsPerFactor);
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
    if (factors >= 4) {
        return kWorkingPointsFromFourFactors;
    }
    const int f = std::min(factors, 5);
    int points = AccuratePointsPerFactor(factors, totalWeight);
    auto cost = [&](int q) { return distinctRows * items * std::pow(q, factors); };
    while (points + 2 <= kAffordable[f] && cost(points + 2) <= kEvaluationBudget) {
        points += 2;
    }
    return points;
}

int SparseAccuratePointsPerFactor(int factors, double totalWeight)
{
    // Per-row errors of the sparse grids, measured at four factors on 1,000
    // rows of 12 items against the sparse grid of 17 points per factor and
    // the product rule of 11, and on 60 rows of 10 items against the product
    // rule of 17; at five factors on 20 rows of 10 items against the product
    // rule of 13 (the larger errors; 800 rows of 12 items gave a tenth).
    static const std::vector<ErrorBound> bounds[] = {
        {{11, 1.5e-5}, {13, 5e-6}, {15, 1e-6}, {17, 2.5e-7}, {19, 8e-8}},
        {{11, 1e-4}, {13, 2e-5}, {15, 8e-6}, {17, 2e-6}},
    };
    if (factors < 4) {
        return 0;
    }
    const std::vector<ErrorBound>& table = bounds[std::min(factors, 5) - 4];
    for (const ErrorBound& entry : table) {
        if (totalWeight * entry.perRow <= 2.0 * kIntegrationTolerance) {
            return entry.points;
        }
    }
    return table.back().points;
}

int MaximumPointsPerFactor(int factors)
{
    return kMaximum[std::min(factors, 5)];
}

} // namespace engine
