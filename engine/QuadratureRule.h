#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A rule for expectations under the F-dimensional standard normal
// distribution: the product of F one-dimensional Gauss-Hermite rules of Q
// points each (Q^F nodes). The likelihood maps it onto each row's posterior
// (centred at the mode, scaled by the curvature there), so the nodes are in
// whitened units. With F = 0 the rule has one empty node of weight 1.
struct QuadratureRule
{
    int dimension = 0;
    int pointsPerFactor = 1;
    std::vector<double> nodes;      // size() x dimension, node by node
    std::vector<double> logWeights; // log of each node's product weight
    // log weight + |t|^2 / 2 of each node: the node's constant share of the
    // log integrand once the standard normal density is divided out.
    std::vector<double> offsets;

    std::size_t size() const { return logWeights.size(); }
    const double* Node(std::size_t k) const { return nodes.data() + k * dimension; }
};

QuadratureRule MakeProductRule(int dimension, int pointsPerFactor);

// The log-likelihood error the integration aims at: the fit checks its
// grid against a finer one at the estimates and refines it while they
// differ by more.
constexpr double kIntegrationTolerance = 5e-4;

// An upper bound for the error of one row's log integral with the given
// points per factor, from measurements against much finer grids on
// simulated data (10 to 20 items, loadings up to 1.8), with a margin of
// about three; infinity for fewer points than measured.
double RowErrorBound(int factors, int points);

// The fewest points per factor whose error bound, summed over the rows
// (totalWeight, the rows used), stays within kIntegrationTolerance; at least
// a floor that keeps small data sets accurate, at most a ceiling that keeps
// a cycle affordable (the check at the end refines further where needed).
int AccuratePointsPerFactor(int factors, double totalWeight);

// Points per factor the fit starts with: AccuratePointsPerFactor, raised
// while one pass over the distinct rows stays within about 1e7 item-node
// evaluations. Few distinct rows thus get a fine grid at little cost, which
// makes the standard errors, more sensitive to the integration than the
// log-likelihood, accurate too.
int StartingPointsPerFactor(int factors, double totalWeight, double distinctRows, int items);

// The largest number of points per factor the refinement goes to.
int MaximumPointsPerFactor(int factors);

// The finer grid a check compares against: four more points per factor.
constexpr int kCheckExtraPoints = 4;

} // namespace engine
