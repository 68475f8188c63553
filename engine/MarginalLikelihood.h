#pragma once

#include "engine/DataSet.h"
#include "engine/ModelShape.h"
#include "engine/QuadratureRule.h"

#include <Eigen/Core>
#include <cstdint>
#include <vector>

namespace engine {

// What an evaluation computes besides the log-likelihood (bit flags).
enum EvaluationNeeds : unsigned
{
    kValueOnly = 0,
    kGradient = 1,        // d log L / d psi
    kItemInformation = 2, // per item: expected complete-data information (EM)
    kHessian = 4,         // observed second derivatives (Louis' formula)
    kScoreProducts = 8,   // sum over rows of squared weight x score x score'
};

struct Evaluation
{
    double logLikelihood = 0.0;
    Eigen::VectorXd gradient;
    std::vector<Eigen::MatrixXd> itemInformation;
    Eigen::MatrixXd hessian;
    Eigen::MatrixXd scoreProducts;

    bool Finite() const;
};

// Where each distinct row's nodes lie: the centre mu, the upper-triangular
// scale S (row by row) and log |det S| of every row.
struct NodePlacement
{
    std::vector<double> centres;      // rows x factors
    std::vector<double> scales;       // rows x factors x factors
    std::vector<double> logJacobians; // rows
};

// The weighted marginal log-likelihood of the data,
//   log L(psi) = sum_i w_i log integral prod_j P(y_ij | x_i, theta) phi_F(theta) dtheta,
// items with response 9 left out of their row's product, and its derivatives
// with respect to the free coefficients psi (ModelShape's layout).
//
// Each distinct row's integral is taken by adaptive quadrature: the rule's
// nodes t are placed at theta = mu + S t, mu the mode of the row's posterior
// (found by Newton's method, started from the row's previous mode) and S S'
// the inverse of minus its curvature there. Derivatives treat the nodes as
// fixed, which is exact for the integral and differs from the derivative of
// the rule's value only by the rule's error. Rows are processed in fixed
// blocks in parallel and summed in block order, so the results do not
// depend on the number of threads.
class MarginalLikelihood
{
public:
    MarginalLikelihood(const DataSet& data, const ModelShape& shape, QuadratureRule rule);

    void SetRule(QuadratureRule rule) { m_rule = std::move(rule); }

    // Places every row's nodes afresh at the given coefficients (and keeps
    // the placement as LastPlacement()), then evaluates.
    Evaluation Evaluate(const Eigen::VectorXd& parameters, unsigned needs);

    // Evaluates with the nodes where an earlier evaluation placed them: a
    // smooth function of the coefficients whose derivatives are exact, so
    // that a line search compares like with like.
    Evaluation EvaluateAt(const Eigen::VectorXd& parameters, unsigned needs,
                          const NodePlacement& placement);

    const NodePlacement& LastPlacement() const { return m_placement; }

    // log P(y | x) for each of `count` response vectors of the data's item
    // count (9 = missing), all with the same covariate values.
    std::vector<double> LogProbabilities(const std::vector<std::uint8_t>& patterns,
                                         const double* covariates,
                                         const ModelParameters& parameters) const;

    // The posterior mean and standard deviation of theta given each
    // distinct row's observed responses and covariates: rows x factors
    // each, integrated by the rule with the nodes placed afresh.
    void PosteriorMoments(const ModelParameters& parameters, std::vector<double>& means,
                          std::vector<double>& deviations) const;

private:
    const DataSet& m_data;
    ModelShape m_shape;
    QuadratureRule m_rule;
    Evaluation Run(const Eigen::VectorXd& parameters, unsigned needs, const NodePlacement* fixed);

    NodePlacement m_placement; // of the last fresh evaluation; its centres
                               // start the next search for the modes
};

} // namespace engine
