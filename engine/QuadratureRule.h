#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A rule for expectations under the F-dimensional standard normal
// distribution: the product of F one-dimensional Gauss-Hermite rules of Q
// points each (Q^F nodes), or a sparse grid built from such rules. The
// likelihood maps it onto each row's posterior (centred at the mode, scaled
// by the curvature there), so the nodes are in whitened units. With F = 0
// the rule has one empty node of weight 1.
struct QuadratureRule
{
    int dimension = 0;
    int pointsPerFactor = 1;
    bool sparse = false;
    std::vector<double> nodes;      // size() x dimension, node by node
    std::vector<double> logWeights; // log of the magnitude of each node's weight
    std::vector<double> signs;      // each weight's sign: +1, or -1 in a sparse grid
    // log weight + |t|^2 / 2 of each node: the node's constant share of the
    // log integrand once the standard normal density is divided out.
    std::vector<double> offsets;

    std::size_t size() const { return logWeights.size(); }
    const double* Node(std::size_t k) const { return nodes.data() + k * dimension; }
};

QuadratureRule MakeProductRule(int dimension, int pointsPerFactor);

// The Smolyak sparse grid of the one-dimensional Gauss-Hermite rules of 1,
// 3, 5, ... points, up to pointsPerFactor (odd): the combination
//   A = sum over levels l (l_f >= 1, d + L - d <= |l| <= d + L - 1) of
//       (-1)^(d + L - 1 - |l|) C(d - 1, d + L - 1 - |l|) U(l_1) x ... x U(l_d),
// L = (pointsPerFactor + 1) / 2, U(l) the rule of 2 l - 1 points, with
// coinciding nodes merged. Like the product rule it integrates every
// polynomial of degree up to 2 pointsPerFactor - 1 in each factor alone,
// and all polynomials of total degree up to 2 L - 1 (Novak and Ritter
// 1999), with far fewer nodes in four or five dimensions: 1,341 for 5 x 9
// against 59,049. Some weights are negative.
QuadratureRule MakeSparseRule(int dimension, int pointsPerFactor);

// The rule the engine integrates with: the product rule up to three
// factors; the sparse grid from four, where the product rule's Q^F nodes
// cost too much.
QuadratureRule MakeRule(int dimension, int pointsPerFactor);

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

// The product grid the fit's cycles run on from four factors (625 and
// 3,125 nodes). Its weights are positive, so the observed information is
// negative definite near the maximum, which that of a sparse grid of like
// cost was not in measurements; its log L is off by about 0.35 at the sizes
// SparseAccuratePointsPerFactor names, which polishing removes.
constexpr int kWorkingPointsFromFourFactors = 5;

// Points per factor the fit starts with: up to three factors
// AccuratePointsPerFactor, raised while one pass over the distinct rows
// stays within about 1e7 item-node evaluations. Few distinct rows thus get
// a fine grid at little cost, which makes the standard errors, more
// sensitive to the integration than the log-likelihood, accurate too. From
// four factors kWorkingPointsFromFourFactors.
int StartingPointsPerFactor(int factors, double totalWeight, double distinctRows, int items);

// For four and five factors, the sparse grid (MakeRule) whose per-row
// error bound, measured like RowErrorBound's but with a margin of about
// 1.5, summed over the rows stays within 2 kIntegrationTolerance (the
// aim of 1e-3 against exact integration); at least 11 and at most 19
// points per factor at four factors, 17 at five (whose error bound then
// exceeds the aim beyond 500 rows). The fit polishes its estimates and reports log L on
// it. Zero for fewer factors, whose grids are checked by refinement.
int SparseAccuratePointsPerFactor(int factors, double totalWeight);

// The largest number of points per factor the refinement goes to.
int MaximumPointsPerFactor(int factors);

// The finer grid a check compares against: four more points per factor.
constexpr int kCheckExtraPoints = 4;

} // namespace engine
