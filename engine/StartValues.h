#pragma once

#include "engine/DataSet.h"
#include "engine/ModelShape.h"

#include <Eigen/Core>
#include <array>

namespace engine {

// The tetrachoric correlation of two binary variables from the weighted
// counts of their four combinations (n00, n01, n10, n11): the correlation of
// two standard normals cut at thresholds that reproduce the table, found by
// bisection on the bivariate normal distribution. Kept within +-0.95, which
// a table with an empty cell would otherwise push to +-1; 0 without counts.
double TetrachoricCorrelation(double n00, double n01, double n10, double n11);

// Loadings of the principal-factor solution of a correlation matrix with F
// factors (communalities iterated from squared multiple correlations, kept
// within 0.01 and 0.95), items x factors.
Eigen::MatrixXd PrincipalFactors(const Eigen::MatrixXd& correlations, int factors);

// Start values for the fit: each item's probit regression on the covariates
// (its rows where it is observed), the principal-factor solution of the
// tetrachoric correlations turned into loadings of the model's scale
// (lambda / sqrt(1 - h), with communalities h kept to 0.75), rotated so that item j loads on the
// first j + 1 factors only and each factor's loadings sum to a positive number, and the covariate
// effects scaled by sqrt(1 + |lambda_j|^2) from the marginal scale of the probits to the
// conditional scale of the model.
ModelParameters StartingValues(const DataSet& data);

} // namespace engine
