/*
 * Builds the starting coefficients for the fit from the data alone. Each item's covariate effects
 * come from a weighted probit of that item on the covariates. The loadings come from principal
 * factors of the pairwise tetrachoric correlations. These are capped in communality and converted
 * to the model's scale. They are then turned so that the first F items carry the zero pattern, and
 * each factor's sign is set. Finally the covariate effects are rescaled to the model's scale using
 * those loadings. Throughout, a response of 9 is missing and each distinct row counts with its
 * weight.
 */
#include "engine/StartValues.h"

#include "engine/NormalDistribution.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/QR>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Bounds the tetrachoric bisection to +-0.95 and caps every communality in PrincipalFactors.
constexpr double kMaxCorrelation = 0.95;
constexpr double kMaxStartCommunality = 0.75;

// Probit regression of one item on the covariates by Newton's method with
// step halving; the log-likelihood is concave. Effects are kept within +-8
// so that a covariate that separates the responses does not run away.
Eigen::VectorXd ItemProbit(const DataSet& data, int item)
{
    // Without covariates the effects vector is empty.
    const int nc = data.covariates;
    Eigen::VectorXd beta = Eigen::VectorXd::Zero(nc);
    if (nc == 0) {
        return beta;
    }
    // This is the weighted probit log-likelihood with P(y = 1) = Phi(x'b). The sign s turns a 0
    // response into Phi(-x'b). Gradient and information are filled only when both pointers are
    // given. The information accumulates in its lower triangle and is mirrored after the loop.
    auto evaluate = [&](const Eigen::VectorXd& b, Eigen::VectorXd* gradient,
                        Eigen::MatrixXd* information) {
        double value = 0.0;
        if (gradient) {
            gradient->setZero(nc);
            information->setZero(nc, nc);
        }
        for (int g = 0; g < data.Distinct(); ++g) {
            const std::uint8_t y = data.Responses(g)[item];
            if (y == 9) {
                continue;
            }
            const Eigen::Map<const Eigen::VectorXd> x(data.Covariates(g), nc);
            const double s = y == 1 ? 1.0 : -1.0;
            const double u = s * x.dot(b);
            const double w = data.weight[static_cast<std::size_t>(g)];
            value += w * LogNormalCdf(u);
            if (gradient) {
                *gradient += (w * s * NormalHazard(u)) * x;
                information->selfadjointView<Eigen::Lower>().rankUpdate(x,
                                                                        w * NormalHazardSlope(u));
            }
        }
        if (information) {
            *information = information->selfadjointView<Eigen::Lower>();
        }
        return value;
    };
    Eigen::VectorXd gradient;
    Eigen::MatrixXd information;
    double value = evaluate(beta, &gradient, &information);
    // Newton's method runs for at most 50 steps.
    for (int iteration = 0; iteration < 50; ++iteration) {
        // If the information cannot be factored, iteration stops and the current effects are kept.
        const Eigen::LDLT<Eigen::MatrixXd> ldlt(information);
        if (ldlt.info() != Eigen::Success) {
            break;
        }
        const Eigen::VectorXd step = ldlt.solve(gradient);
        if (!step.allFinite()) {
            break;
        }
        double fraction = 1.0;
        Eigen::VectorXd trial = beta;
        double trialValue = value;
        for (int halving = 0; halving < 30; ++halving) {
            // The clamp is applied inside the halving, so a trial on the +-8 bound is compared
            // like any other. The first trial that does not lower the log-likelihood is taken.
            trial = (beta + fraction * step).cwiseMax(-8.0).cwiseMin(8.0);
            trialValue = evaluate(trial, nullptr, nullptr);
            if (trialValue >= value) {
                break;
            }
            fraction *= 0.5;
        }
        // If 30 halvings found no trial that did not lower the log-likelihood, the current effects
        // are final.
        if (!(trialValue >= value)) {
            break;
        }
        const double change = (trial - beta).cwiseAbs().maxCoeff();
        beta = trial;
        value = evaluate(beta, &gradient, &information);
        // Stops once no effect moves by 1e-8 or more.
        if (change < 1e-8) {
            break;
        }
    }
    return beta;
}

Eigen::MatrixXd TetrachoricMatrix(const DataSet& data)
{
    const int items = data.items;
    // counts(j, k) over rows with both observed: index 2 y_j + y_k.
    std::vector<std::array<double, 4>> counts(static_cast<std::size_t>(items * items),
                                              {0.0, 0.0, 0.0, 0.0});
    // Only pairs j < k are counted, over rows observing both items. Index 0 is (0,0), 1 is (0,1),
    // 2 is (1,0) and 3 is (1,1).
    for (int g = 0; g < data.Distinct(); ++g) {
        const std::uint8_t* y = data.Responses(g);
        const double w = data.weight[static_cast<std::size_t>(g)];
        for (int j = 0; j < items; ++j) {
            if (y[j] == 9) {
                continue;
            }
            for (int k = j + 1; k < items; ++k) {
                if (y[k] != 9) {
                    counts[static_cast<std::size_t>(j * items + k)][2 * y[j] + y[k]] += w;
                }
            }
        }
    }
    // The diagonal stays 1, and both triangles receive each pair's value.
    Eigen::MatrixXd r = Eigen::MatrixXd::Identity(items, items);
    for (int j = 0; j < items; ++j) {
        for (int k = j + 1; k < items; ++k) {
            const auto& n = counts[static_cast<std::size_t>(j * items + k)];
            r(j, k) = r(k, j) = TetrachoricCorrelation(n[0], n[1], n[2], n[3]);
        }
    }
    return r;
}

} // namespace

// Returns 0 when the table is empty or either item has an empty margin, since no threshold exists
// then. Example: counts 30, 20, 10, 40 give thresholds Phi^-1(0.5) = 0 and Phi^-1(0.4), with
// target 0.30, and bisection finds the rho meeting it.
double TetrachoricCorrelation(double n00, double n01, double n10, double n11)
{
    const double total = n00 + n01 + n10 + n11;
    const double row0 = n00 + n01;
    const double column0 = n00 + n10;
    if (!(total > 0.0) || row0 <= 0.0 || row0 >= total || column0 <= 0.0 || column0 >= total) {
        return 0.0;
    }
    // Phi2(a, b; rho) = P(both 0) with a, b the thresholds of the margins;
    // it grows with rho.
    const double a = NormalQuantile(row0 / total);
    const double b = NormalQuantile(column0 / total);
    const double target = n00 / total;
    double low = -kMaxCorrelation;
    double high = kMaxCorrelation;
    // When even rho = -0.95 reaches the target, the result is clamped to -0.95. Likewise a target
    // beyond rho = 0.95 gives 0.95.
    if (BivariateNormalCdf(a, b, low) >= target) {
        return low;
    }
    if (BivariateNormalCdf(a, b, high) <= target) {
        return high;
    }
    // Sixty halvings of an interval of width 1.9 leave it far below double precision.
    for (int iteration = 0; iteration < 60; ++iteration) {
        const double middle = 0.5 * (low + high);
        if (BivariateNormalCdf(a, b, middle) < target) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return 0.5 * (low + high);
}

// This is iterated principal-axis factoring, starting from squared multiple correlations 1 -
// 1/(R^-1)_jj. It assumes factors <= items.
Eigen::MatrixXd PrincipalFactors(const Eigen::MatrixXd& correlations, int factors)
{
    const Eigen::Index items = correlations.rows();
    Eigen::VectorXd communality(items);
    const Eigen::LDLT<Eigen::MatrixXd> ldlt(correlations);
    const Eigen::MatrixXd inverse = ldlt.solve(Eigen::MatrixXd::Identity(items, items));
    for (Eigen::Index j = 0; j < items; ++j) {
        const double smc = 1.0 - 1.0 / inverse(j, j);
        double largest = 0.0;
        for (Eigen::Index k = 0; k < items; ++k) {
            if (k != j) {
                largest = std::max(largest, std::fabs(correlations(j, k)));
            }
        }
        // The squared multiple correlation needs an invertible matrix; the
        // largest correlation of the item stands in for it otherwise.
        communality(j) = std::isfinite(smc) && smc > 0.0 && smc < 1.0 ? smc : largest;
    }
    Eigen::MatrixXd loadings = Eigen::MatrixXd::Zero(items, factors);
    for (int iteration = 0; iteration < 50; ++iteration) {
        // Communalities are clamped to [0.01, 0.95] before each decomposition.
        communality = communality.cwiseMax(0.01).cwiseMin(kMaxCorrelation);
        Eigen::MatrixXd reduced = correlations;
        reduced.diagonal() = communality;
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(reduced);
        for (int f = 0; f < factors; ++f) {
            // A negative eigenvalue gives a zero column rather than an imaginary one.
            const Eigen::Index index = items - 1 - f; // eigenvalues ascend
            loadings.col(f) = solver.eigenvectors().col(index) *
                              std::sqrt(std::max(solver.eigenvalues()(index), 0.0));
        }
        // The new communalities are the rows' squared lengths. The returned loadings come from the
        // last decomposition, and iteration stops after 50 rounds or a change below 1e-6.
        const Eigen::VectorXd next = loadings.rowwise().squaredNorm();
        const double change = (next - communality).cwiseAbs().maxCoeff();
        communality = next;
        if (change < 1e-6) {
            break;
        }
    }
    return loadings;
}

// Builds covariate effects for every item, then zero loadings, which are final when the model has
// no factors.
ModelParameters StartingValues(const DataSet& data)
{
    const int items = data.items;
    const int factors = data.factors;
    ModelParameters start;
    start.beta.resize(data.covariates, items);
    for (int j = 0; j < items; ++j) {
        start.beta.col(j) = ItemProbit(data, j);
    }
    start.lambda = Eigen::MatrixXd::Zero(factors, items);
    if (factors == 0) {
        return start;
    }
    Eigen::MatrixXd loadings = PrincipalFactors(TetrachoricMatrix(data), factors);
    // Communalities are kept to 0.75 (loadings of the model's scale to
    // sqrt 3): a principal-factor solution from few rows overshoots, and
    // steeper items only make the first cycles harder to integrate.
    for (int j = 0; j < items; ++j) {
        // This caps the communality and converts standardised loadings to the model's scale,
        // lambda / sqrt(1 - h), the inverse of StandardisedLoadings. Example: a single loading of
        // 0.95 has h = 0.9025. It is scaled to sqrt 0.75 = 0.866, then divided by sqrt 0.25,
        // giving sqrt 3.
        const double h = loadings.row(j).squaredNorm();
        if (h > kMaxStartCommunality) {
            loadings.row(j) *= std::sqrt(kMaxStartCommunality / h);
        }
        loadings.row(j) /= std::sqrt(1.0 - std::min(h, kMaxStartCommunality));
    }
    // With L_top the first F rows, L_top' = Q R gives L_top Q = R', lower
    // triangular: rotating every row by Q puts the zeros in place.
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(loadings.topRows(factors).transpose());
    // Because the top block is F x F, Q is a full F x F orthogonal matrix, so the loadings' row
    // lengths and communalities are unchanged.
    const Eigen::MatrixXd rotation = qr.householderQ();
    loadings = loadings * rotation;
    for (int f = 0; f < factors; ++f) {
        // Clears rounding residue above the diagonal of the first F rows.
        for (int j = 0; j < f; ++j) {
            loadings(j, f) = 0.0;
        }
        // Flipping a column is itself an orthogonal turn, so the fit is unaffected. Each factor's
        // loadings are left summing to a non-negative number.
        if (loadings.col(f).sum() < 0.0) {
            loadings.col(f) *= -1.0;
        }
        for (int j = 0; j < f; ++j) {
            loadings(j, f) = 0.0; // not -0 after the turn
        }
    }
    start.lambda = loadings.transpose();
    for (int j = 0; j < items; ++j) {
        // The probit above fits effects on the marginal scale, where the latent variance is 1 +
        // |lambda_j|^2. Multiplying by its square root, the factor StandardisedLoadings divides
        // by, moves them to the model's scale.
        start.beta.col(j) *= std::sqrt(1.0 + start.lambda.col(j).squaredNorm());
    }
    return start;
}

} // namespace engine
