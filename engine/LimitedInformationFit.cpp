/*
 * Computes fit on the univariate and bivariate margins: pairwise residuals between observed and
 * model shares of joint 1s, and the M2 statistic with its p-value and RMSEA. FitOnMargins builds
 * the model margins from the estimates, then the observed margins from the weighted distinct rows,
 * and, unless a refusal reason applies, a numerical Jacobian of the margins, their covariance Xi
 * by quadrature, and the M2 quadratic form. A refusal leaves computed false and sets reason;
 * residuals are filled before the M2 checks, so only the covariate refusal comes without them.
 */
#include "engine/LimitedInformationFit.h"

#include "engine/GaussHermite.h"
#include "engine/ModelShape.h"
#include "engine/NormalDistribution.h"

#include <Eigen/Cholesky>
#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Xi has (J + J(J-1)/2)^2 entries: 820^2 at 40 items.
constexpr int kMaxItems = 40;
// Points per factor of the grid for Xi, by factors: the grid stays below
// 8,000 nodes, and Xi only weighs the residuals, so its error matters little.
constexpr std::array<int, 6> kPointsPerFactor = {1, 48, 24, 12, 8, 6};
// Central-difference step for each coefficient's derivatives of the margins.
constexpr double kStep = 1e-5;

// Items of the margins in order: each item, then each pair (j < k).
std::vector<std::array<int, 2>> MarginItems(int items)
{
    // Single items as (j, j) come first, then the pairs; e.g. 3 items: (0,0), (1,1), (2,2), (0,1),
    // (0,2), (1,2).
    std::vector<std::array<int, 2>> margins;
    for (int j = 0; j < items; ++j) {
        margins.push_back({j, j});
    }
    for (int j = 0; j < items; ++j) {
        for (int k = j + 1; k < items; ++k) {
            margins.push_back({j, k});
        }
    }
    return margins;
}

// Each item's intercept: the constant's value times its effect.
Eigen::VectorXd Intercepts(const DataSet& data, const ModelParameters& parameters)
{
    // With no covariates every intercept is zero.
    if (data.covariates == 0) {
        return Eigen::VectorXd::Zero(data.items);
    }
    // Uses the first covariate of distinct row 0 only; FitOnMargins gets this far only with no
    // covariates or the single one it accepts.
    return data.Covariates(0)[0] * parameters.beta.row(0).transpose();
}

// The model's margins: Phi(eta_j / s_j) and Phi2(eta_j / s_j, eta_k / s_k,
// lambda_j' lambda_k / (s_j s_k)), s_j = sqrt(1 + |lambda_j|^2).
Eigen::VectorXd ModelMargins(const DataSet& data, const ModelParameters& parameters,
                             const std::vector<std::array<int, 2>>& margins)
{
    const Eigen::VectorXd eta = Intercepts(data, parameters);
    const Eigen::MatrixXd& lambda = parameters.lambda;
    Eigen::VectorXd scale(data.items);
    for (int j = 0; j < data.items; ++j) {
        // s_j is the standard deviation of lambda_j' theta plus a unit normal error, so eta_j /
        // s_j gives the marginal probit.
        scale(j) = std::sqrt(1.0 + lambda.col(j).squaredNorm());
    }
    Eigen::VectorXd values(static_cast<Eigen::Index>(margins.size()));
    for (std::size_t m = 0; m < margins.size(); ++m) {
        const int j = margins[m][0];
        const int k = margins[m][1];
        const Eigen::Index i = static_cast<Eigen::Index>(m);
        if (j == k) {
            values(i) = NormalCdf(eta(j) / scale(j));
        } else {
            const double rho = lambda.col(j).dot(lambda.col(k)) / (scale(j) * scale(k));
            // rho is clamped into [-1, 1] so that rounding cannot push it out of range.
            values(i) = BivariateNormalCdf(eta(j) / scale(j), eta(k) / scale(k),
                                           std::clamp(rho, -1.0, 1.0));
        }
    }
    return values;
}

// The covariance of the margins' indicators for one row, by quadrature.
Eigen::MatrixXd MarginCovariance(const DataSet& data, const ModelParameters& parameters,
                                 const std::vector<std::array<int, 2>>& margins)
{
    const int factors = data.factors;
    const GaussHermiteRule rule =
        MakeGaussHermiteRule(kPointsPerFactor[static_cast<std::size_t>(factors)]);
    const int points = static_cast<int>(rule.nodes.size());
    int nodes = 1;
    for (int f = 0; f < factors; ++f) {
        nodes *= points;
    }
    const Eigen::VectorXd eta = Intercepts(data, parameters);
    // P(y_j = 1 | theta) at every node, and the nodes' weights.
    Eigen::MatrixXd p(data.items, nodes);
    Eigen::VectorXd weight(nodes);
    Eigen::VectorXd theta(factors);
    for (int q = 0; q < nodes; ++q) {
        double w = 1.0;
        // q is read as a number in base points, digit f choosing factor f's node; the node weight
        // is the product of those nodes' weights.
        for (int f = 0, rest = q; f < factors; ++f, rest /= points) {
            theta(f) = rule.nodes[static_cast<std::size_t>(rest % points)];
            w *= rule.weights[static_cast<std::size_t>(rest % points)];
        }
        weight(q) = w;
        for (int j = 0; j < data.items; ++j) {
            // P(y_j = 1 | theta) = Phi(eta_j + lambda_j' theta).
            p(j, q) = NormalCdf(eta(j) + parameters.lambda.col(j).dot(theta));
        }
    }
    const Eigen::Index count = static_cast<Eigen::Index>(margins.size());
    Eigen::MatrixXd products(count, nodes);
    for (Eigen::Index m = 0; m < count; ++m) {
        const auto& items = margins[static_cast<std::size_t>(m)];
        // Row m holds the margin's probability at each node: p_j for a single item, p_j p_k for a
        // pair.
        products.row(m) = p.row(items[0]);
        if (items[1] != items[0]) {
            products.row(m) = products.row(m).cwiseProduct(p.row(items[1]));
        }
    }
    // shares(m) is the quadrature value of margin m, the counterpart of ModelMargins.
    const Eigen::VectorXd shares = products * weight;
    // E[y_A y_B] for disjoint A and B is the share of 1s on their union.
    Eigen::MatrixXd joint = products * weight.asDiagonal() * products.transpose();
    auto size = [](const std::array<int, 2>& margin) { return margin[0] == margin[1] ? 1 : 2; };
    for (Eigen::Index a = 0; a < count; ++a) {
        const auto& first = margins[static_cast<std::size_t>(a)];
        for (Eigen::Index b = 0; b <= a; ++b) {
            const auto& second = margins[static_cast<std::size_t>(b)];
            std::array<int, 4> set = {first[0], first[1], second[0], second[1]};
            std::sort(set.begin(), set.end());
            const auto end = std::unique(set.begin(), set.end());
            // When two margins share an item the product would count it twice, so the entry is
            // recomputed on the distinct items, e.g. (0,1) with (1,2) uses p_0 p_1 p_2.
            if (end - set.begin() < size(first) + size(second)) {
                // y_j y_j = y_j: the share of 1s on the distinct items.
                Eigen::RowVectorXd product = p.row(set[0]);
                for (auto it = set.begin() + 1; it != end; ++it) {
                    product = product.cwiseProduct(p.row(*it));
                }
                joint(a, b) = product.dot(weight);
            }
            // Only the lower triangle is computed and then mirrored.
            joint(b, a) = joint(a, b);
        }
    }
    // Cov(y_A, y_B) = E[y_A y_B] - E[y_A] E[y_B].
    return joint - shares * shares.transpose();
}

} // namespace

LimitedInformationFit FitOnMargins(const DataSet& data, const FitResult& fit)
{
    LimitedInformationFit result;
    const bool constantOnly =
        data.covariates == 0 || (data.covariates == 1 && data.constantCovariate == 0);
    if (!constantOnly) {
        result.reason = "with covariates other than a constant, the shares of 1s the model "
                        "expects differ from row to row, so they cannot be compared with the "
                        "observed margins";
        return result;
    }
    const auto margins = MarginItems(data.items);
    const Eigen::VectorXd expected = ModelMargins(data, fit.estimates, margins);

    // Observed margins over the rows where the items are observed.
    const Eigen::Index count = static_cast<Eigen::Index>(margins.size());
    Eigen::VectorXd ones = Eigen::VectorXd::Zero(count);
    Eigen::VectorXd rows = Eigen::VectorXd::Zero(count);
    // Each distinct row counts with its weight; a margin uses only rows where both its items are
    // observed, so rows(m) can differ between margins.
    for (int g = 0; g < data.Distinct(); ++g) {
        const std::uint8_t* y = data.Responses(g);
        const double w = data.weight[static_cast<std::size_t>(g)];
        for (Eigen::Index m = 0; m < count; ++m) {
            const auto& items = margins[static_cast<std::size_t>(m)];
            if (y[items[0]] != 9 && y[items[1]] != 9) {
                rows(m) += w;
                ones(m) += y[items[0]] == 1 && y[items[1]] == 1 ? w : 0.0;
            }
        }
    }
    const Eigen::VectorXd observed = ones.cwiseQuotient(rows);
    // Residuals cover only the pairs, which start after the J single-item margins.
    for (Eigen::Index m = data.items; m < count; ++m) {
        const auto& items = margins[static_cast<std::size_t>(m)];
        const double e = expected(m);
        result.residuals.push_back({items[0], items[1], observed(m), e,
                                    (observed(m) - e) / std::sqrt(e * (1.0 - e) / rows(m))});
    }
    // Largest absolute standardised residual first; stable_sort keeps the pair order among ties.
    std::stable_sort(result.residuals.begin(), result.residuals.end(),
                     [](const PairResidual& a, const PairResidual& b) {
                         return std::fabs(a.standardised) > std::fabs(b.standardised);
                     });

    const ModelShape shape(data.items, data.factors, data.covariates);
    const int parameters = shape.Count();
    // Margins minus coefficients, e.g. 10 items give 10 + 45 = 55 margins.
    const int df = static_cast<int>(count) - parameters;
    // Only the first reason that applies, in this order, is reported.
    if (data.anyMissing) {
        result.reason = "some responses are missing (9), and M2 needs every response observed";
    } else if (data.weightKind == 1) {
        result.reason = "with sampling weights the margins are not those of a simple random "
                        "sample, which M2 assumes";
    } else if (data.items > kMaxItems) {
        result.reason = "with more than " + std::to_string(kMaxItems) +
                        " items the covariance of the margins is too large to compute";
    } else if (df <= 0) {
        result.reason = "the model has " + std::to_string(parameters) +
                        " coefficients and the margins number " + std::to_string(count) +
                        ", which leaves no degrees of freedom";
    } else if (fit.parameters.size() != parameters || !expected.allFinite()) {
        result.reason = "the estimates do not give the expected margins";
    }
    if (!result.reason.empty()) {
        return result;
    }

    Eigen::MatrixXd delta(count, parameters);
    // Each column holds the change of every margin per unit change of one packed coefficient, by
    // central differences.
    for (int i = 0; i < parameters; ++i) {
        Eigen::VectorXd up = fit.parameters;
        Eigen::VectorXd down = fit.parameters;
        up(i) += kStep;
        down(i) -= kStep;
        delta.col(i) = (ModelMargins(data, shape.Unpack(up), margins) -
                        ModelMargins(data, shape.Unpack(down), margins)) /
                       (2.0 * kStep);
    }
    const Eigen::MatrixXd xi = MarginCovariance(data, fit.estimates, margins);
    // A failed Cholesky factorisation means Xi is not positive definite at the estimates.
    const Eigen::LLT<Eigen::MatrixXd> xiFactor(xi);
    if (xiFactor.info() != Eigen::Success) {
        result.reason = "the covariance of the margins is singular at the estimates";
        return result;
    }
    const Eigen::VectorXd e = observed - expected;
    const Eigen::VectorXd xiE = xiFactor.solve(e);
    const Eigen::MatrixXd xiDelta = xiFactor.solve(delta);
    // Delta' Xi^-1 Delta, factored by LDLT so that positive definiteness can be checked.
    const Eigen::LDLT<Eigen::MatrixXd> information(delta.transpose() * xiDelta);
    if (information.info() != Eigen::Success || !information.isPositive()) {
        result.reason = "the margins' derivatives do not determine the coefficients";
        return result;
    }
    const Eigen::VectorXd projected = delta.transpose() * xiE;
    const double n = static_cast<double>(data.rowsUsed);
    // M2 = n (e' Xi^-1 e - e' Xi^-1 Delta (Delta' Xi^-1 Delta)^-1 Delta' Xi^-1 e): the residual
    // quadratic form left once the coefficients' directions are projected out, with n the rows
    // used.
    result.m2 = n * (e.dot(xiE) - projected.dot(information.solve(projected)));
    if (!std::isfinite(result.m2)) {
        result.reason = "the estimates do not give the expected margins";
        return result;
    }
    // Rounding can make the difference slightly negative, so it is clipped at 0.
    result.m2 = std::max(result.m2, 0.0);
    result.degreesOfFreedom = df;
    result.pValue = ChiSquareUpperTail(result.m2, df);
    // e.g. M2 = 150, df = 50, n = 1000: sqrt(100 / 50000) ≈ 0.0447.
    result.rmsea = std::sqrt(std::max(result.m2 - df, 0.0) / (df * n));
    result.computed = true;
    return result;
}

} // namespace engine
