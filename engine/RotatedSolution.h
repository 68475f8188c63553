#pragma once

#include "engine/DataSet.h"
#include "engine/ModelFit.h"
#include "engine/Rotation.h"

#include <Eigen/Core>
#include <string>
#include <vector>

namespace engine {

// A rotation of the fitted standardised loadings, for the report.
struct RotatedSolution
{
    RotationMethod method = RotationMethod::Varimax;
    Eigen::MatrixXd loadings;       // items x factors, ordered and turned as Rotate does
    Eigen::MatrixXd standardErrors; // items x factors; NaN where not available
    Eigen::MatrixXd correlations;   // factors x factors
    Eigen::VectorXd communalities;  // per item: the diagonal of L Phi L'
    bool converged = false;
    std::string note; // why the standard errors are missing, when they are
};

// "VARIMAX" or "OBLIMIN".
std::string RotationName(RotationMethod method);

// The standardised loadings lambda_j / sqrt(1 + |lambda_j|^2) of each item
// (items x factors) from the loadings as fitted (factors x items).
Eigen::MatrixXd StandardisedLoadings(const Eigen::MatrixXd& lambda);

// VARIMAX, then OBLIMIN, of the fit's standardised loadings; nothing for
// fewer than two factors. Standard errors by the delta method: the
// rotated loadings' derivatives with respect to the fitted coefficients,
// by central differences with each rotation continued from the one at the
// estimates, applied to the coefficients' covariance.
std::vector<RotatedSolution> RotateSolution(const DataSet& data, const FitResult& fit);

} // namespace engine
