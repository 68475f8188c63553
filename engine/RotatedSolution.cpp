/*
 * Rotates the fitted loadings and attaches standard errors to the rotated values. RotateSolution
 * standardises the fitted loadings and runs Rotate once for VARIMAX and once for OBLIMIN. Each
 * rotation's communalities come from its loadings and factor correlations. DeltaMethod then nudges
 * each free loading of fit.parameters up and down and re-rotates from that rotation's transform.
 * The differences form a Jacobian, which is applied to the matching block of fit.covariance.
 * Whenever standard errors cannot be formed, the reason goes into the solution's note and the
 * errors stay NaN.
 */
#include "engine/RotatedSolution.h"

#include "engine/ModelShape.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Beyond this many free loadings the derivatives (two rotations each) cost
// more than the fit itself.
constexpr int kMaxDifferentiatedLoadings = 400;
// Central differences: the truncation error (step squared) and the
// rotation's own error (its tolerance over the step) both near 1e-5 of a
// derivative of order 1.
constexpr double kStep = 1e-3;

// Gives the diagonal of L Phi L' without forming the items x items product: row j of L Phi is
// multiplied elementwise with row j of L and summed.
Eigen::VectorXd Communalities(const Eigen::MatrixXd& loadings, const Eigen::MatrixXd& correlations)
{
    return (loadings * correlations).cwiseProduct(loadings).rowwise().sum();
}

void DeltaMethod(const DataSet& data, const FitResult& fit, RotatedSolution& solution,
                 const Eigen::MatrixXd& transform)
{
    const int items = data.items;
    const int factors = data.factors;
    // Starting with all NaN means every early return below leaves the errors missing rather than
    // partly filled.
    solution.standardErrors =
        Eigen::MatrixXd::Constant(items, factors, std::numeric_limits<double>::quiet_NaN());
    if (fit.covariance.size() == 0) {
        solution.note = fit.covarianceNote.empty() ? "the coefficients' covariance is not available"
                                                   : fit.covarianceNote;
        return;
    }
    const ModelShape shape(items, factors, data.covariates);
    // Each item's block of coefficients holds its covariate effects first and then its free
    // loadings, so these are the only loadings differentiated.
    std::vector<int> free; // positions of the free loadings in the coefficients
    for (int j = 0; j < items; ++j) {
        for (int f = 0; f < shape.FreeLoadings(j); ++f) {
            free.push_back(shape.Offset(j) + data.covariates + f);
        }
    }
    if (static_cast<int>(free.size()) > kMaxDifferentiatedLoadings) {
        solution.note = "the model has more than " + std::to_string(kMaxDifferentiatedLoadings) +
                        " free loadings";
        return;
    }
    // Continuing from the estimates' transform keeps the factor order and signs of the rotation at
    // the estimates. Any rotation that fails to converge clears ok. The loadings are flattened
    // column-major, so entry k is item k mod items of factor k / items, matching
    // standardErrors(k).
    auto rotated = [&](const Eigen::VectorXd& parameters, bool& ok) {
        const Rotation r = RotateFrom(StandardisedLoadings(shape.Unpack(parameters).lambda),
                                      solution.method, transform);
        ok = ok && r.converged;
        return Eigen::Map<const Eigen::VectorXd>(r.loadings.data(), r.loadings.size()).eval();
    };
    Eigen::MatrixXd jacobian(items * factors, static_cast<Eigen::Index>(free.size()));
    bool ok = true;
    for (std::size_t i = 0; i < free.size(); ++i) {
        Eigen::VectorXd up = fit.parameters;
        Eigen::VectorXd down = fit.parameters;
        up(free[i]) += kStep;
        down(free[i]) -= kStep;
        // With kStep 1e-3, each column is (L(theta + 0.001) - L(theta - 0.001)) / 0.002.
        jacobian.col(static_cast<Eigen::Index>(i)) =
            (rotated(up, ok) - rotated(down, ok)) / (2.0 * kStep);
    }
    if (!ok) {
        solution.note = "the rotation does not converge near the estimates";
        return;
    }
    Eigen::MatrixXd covariance(free.size(), free.size());
    for (std::size_t a = 0; a < free.size(); ++a) {
        for (std::size_t b = 0; b < free.size(); ++b) {
            covariance(static_cast<Eigen::Index>(a), static_cast<Eigen::Index>(b)) =
                fit.covariance(free[a], free[b]);
        }
    }
    // Each entry is the diagonal of J C J', computed row by row as sum((J C) .* J).
    const Eigen::VectorXd variances =
        (jacobian * covariance).cwiseProduct(jacobian).rowwise().sum();
    for (Eigen::Index k = 0; k < variances.size(); ++k) {
        // Variances that rounding makes negative, or that are not finite, keep their NaN.
        if (variances(k) >= 0.0 && std::isfinite(variances(k))) {
            solution.standardErrors(k) = std::sqrt(variances(k));
        }
    }
}

} // namespace

std::string RotationName(RotationMethod method)
{
    return method == RotationMethod::Varimax ? "VARIMAX" : "OBLIMIN";
}

Eigen::MatrixXd StandardisedLoadings(const Eigen::MatrixXd& lambda)
{
    // Item j is column j of lambda (factors x items). For lambda_j = (1, 1) the scale is 1/sqrt 3,
    // giving 0.577 on each factor. The transpose returns items x factors.
    const Eigen::VectorXd scale =
        (1.0 + lambda.colwise().squaredNorm().array()).sqrt().inverse().matrix().transpose();
    return scale.asDiagonal() * lambda.transpose();
}

std::vector<RotatedSolution> RotateSolution(const DataSet& data, const FitResult& fit)
{
    std::vector<RotatedSolution> solutions;
    // With zero or one factor there is nothing to rotate, so the result is empty.
    if (data.factors < 2) {
        return solutions;
    }
    const Eigen::MatrixXd standardised = StandardisedLoadings(fit.estimates.lambda);
    for (const RotationMethod method : {RotationMethod::Varimax, RotationMethod::Oblimin}) {
        const Rotation rotation = Rotate(standardised, method);
        RotatedSolution solution;
        solution.method = method;
        solution.loadings = rotation.loadings;
        solution.correlations = rotation.correlations;
        solution.communalities = Communalities(rotation.loadings, rotation.correlations);
        solution.converged = rotation.converged;
        DeltaMethod(data, fit, solution, rotation.transform);
        solutions.push_back(std::move(solution));
    }
    return solutions;
}

} // namespace engine
