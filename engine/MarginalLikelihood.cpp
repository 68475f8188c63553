/*
 * Computes the marginal log likelihood of binary responses under a probit factor model with
 * independent standard normal factors, and on request its gradient, per-item EM information,
 * Hessian and score cross-products. RowIntegrator integrates one row: it finds the posterior mode
 * by Newton's method, places the quadrature nodes around it with a scale taken from the curvature
 * there, and sums the node terms in log space. RowDerivatives turns the kept node values into the
 * row's derivatives through posterior expectations of monomials of theta, and Sums holds them for
 * a block. Run splits the distinct rows into blocks, processes them in parallel, adds them in
 * block order and keeps each row's placement for the next call.
 */
#include "engine/MarginalLikelihood.h"

#include "engine/LogNormalCdfTable.h"

#include <Eigen/Cholesky>
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// The monomials of theta up to degree two, in whose posterior expectations
// the second derivatives are written: 1, theta_f, then theta_f theta_e
// (f <= e).
template <int F> struct Monomials
{
    // For F = 2: 1, theta_0, theta_1, then theta_0^2, theta_0 theta_1, theta_1^2, six in all.
    static constexpr int kCount = 1 + F + F * (F + 1) / 2;

    static constexpr int Linear(int f) { return 1 + f; }
    // Symmetric in f and e. Worked for F = 3: (1, 2) gives 1 + 3 + 3 - 0 + 1 = 8, the slot Fill
    // writes for theta_1 theta_2.
    static constexpr int Quadratic(int f, int e)
    {
        const int low = f < e ? f : e;
        const int high = f < e ? e : f;
        // Pairs (low, high) in the order (0,0), (0,1), ..., (0,F-1), (1,1), ...
        return 1 + F + low * F - low * (low - 1) / 2 + (high - low);
    }
    // Writes each linear term at 1 + f and the products in the order Quadratic indexes; out needs
    // kCount entries.
    static void Fill(const double* theta, double* out)
    {
        out[0] = 1.0;
        int next = 1 + F;
        for (int f = 0; f < F; ++f) {
            out[1 + f] = theta[f];
            for (int e = f; e < F; ++e) {
                out[next++] = theta[f] * theta[e];
            }
        }
    }
};

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Integrates one row at a time; holds the buffers a row needs.
class RowIntegrator
{
public:
    // Buffers are sized for all items, the most a row can observe, so Integrate never has to grow
    // them.
    RowIntegrator(const ModelShape& shape, const QuadratureRule& rule)
        : m_shape(shape), m_rule(rule), m_table(LogNormalCdfTable::Get())
    {
        const int items = shape.Items();
        const int factors = shape.Factors();
        m_item.resize(static_cast<std::size_t>(items));
        m_sign.resize(items);
        m_eta.resize(items);
        m_loadings.resize(items, factors);
        m_a.resize(items);
        m_b.resize(items, factors);
        m_mode.resize(factors);
        m_scale.resize(factors, factors);
    }

    // log of the row's integral. With keep set, the posterior weight and
    // theta of every node and each observed item's score s r(u) and
    // curvature c(u) at every node are kept for the derivatives.
    //
    // With place set, the nodes are placed afresh: the mode search starts
    // from centre, and centre, scale and logJacobian receive the new
    // placement; otherwise they give the placement to use.
    double Integrate(const std::uint8_t* y, const double* x, const ModelParameters& p,
                     double* centre, double* scale, double* logJacobianOut, bool place, bool keep)
    {
        const int factors = m_shape.Factors();
        const int covariates = m_shape.Covariates();
        m_observed = 0;
        for (int j = 0; j < m_shape.Items(); ++j) {
            // A response of 9 is missing and drops out of the row's likelihood; any value other
            // than 1 counts as a 0 through the sign below.
            if (y[j] == 9) {
                continue;
            }
            double eta = 0.0;
            for (int c = 0; c < covariates; ++c) {
                eta += x[c] * p.beta(c, j);
            }
            m_item[static_cast<std::size_t>(m_observed)] = j;
            // The sign folds the response into the argument: P(y = 1) = Phi(z) and P(y = 0) = 1 -
            // Phi(z) = Phi(-z), so both become log Phi(s z).
            m_sign(m_observed) = y[j] == 1 ? 1.0 : -1.0;
            m_eta(m_observed) = eta;
            m_loadings.row(m_observed) = p.lambda.col(j).transpose();
            ++m_observed;
        }
        double logJacobian = 0.0;
        if (factors > 0 && place) {
            for (int f = 0; f < factors; ++f) {
                // The search starts from the row's previous centre, which warms it; a non-finite
                // centre restarts it at 0.
                m_mode(f) = std::isfinite(centre[f]) ? centre[f] : 0.0;
            }
            FindMode();
            // S = R^-T, R R' = minus the curvature at the mode, so S S' is its inverse.
            const Eigen::LLT<Eigen::MatrixXd> llt(m_curvature);
            const Eigen::MatrixXd r = llt.matrixL();
            // S comes out upper triangular, which Nodes relies on when it forms theta from the
            // upper triangle alone.
            m_scale = r.transpose().triangularView<Eigen::Upper>().solve(
                Eigen::MatrixXd::Identity(factors, factors));
            for (int f = 0; f < factors; ++f) {
                // log |det S| = -sum log R_ff; with one factor and curvature 4, R = 2, S = 0.5 and
                // logJacobian = -log 2.
                logJacobian -= std::log(r(f, f));
                centre[f] = m_mode(f);
                for (int e = 0; e < factors; ++e) {
                    scale[f * factors + e] = m_scale(f, e);
                }
            }
            *logJacobianOut = logJacobian;
        } else if (factors > 0) {
            // A reused scale must be upper triangular, as the placing branch produces it: Nodes
            // reads only its upper triangle for theta, while m_b uses all of it.
            for (int f = 0; f < factors; ++f) {
                m_mode(f) = centre[f];
                for (int e = 0; e < factors; ++e) {
                    m_scale(f, e) = scale[f * factors + e];
                }
            }
            logJacobian = *logJacobianOut;
        }
        // u = s (eta + lambda' (mu + S t)) = a + b' t at node t.
        for (int m = 0; m < m_observed; ++m) {
            // Worked with one factor: s = -1, eta = 0.5, lambda = 2, mu = 0.1, S = 0.3 give a =
            // -0.7 and b = -0.6, so node t = 1 has u = -1.3.
            m_a(m) = m_sign(m) * (m_eta(m) + m_loadings.row(m).dot(m_mode));
            m_b.row(m) = m_sign(m) * (m_loadings.row(m) * m_scale);
        }
        // Dispatches to the compile-time instance for the factor count; counts of 5 or more go to
        // Nodes<5>.
        switch (factors) {
        case 0:
            return Nodes<0>(logJacobian, keep);
        case 1:
            return Nodes<1>(logJacobian, keep);
        case 2:
            return Nodes<2>(logJacobian, keep);
        case 3:
            return Nodes<3>(logJacobian, keep);
        case 4:
            return Nodes<4>(logJacobian, keep);
        default:
            return Nodes<5>(logJacobian, keep);
        }
    }

    int Observed() const { return m_observed; }
    int Item(int m) const { return m_item[static_cast<std::size_t>(m)]; }
    const Eigen::VectorXd& Posterior() const { return m_posterior; }
    const RowMatrix& Theta() const { return m_theta; }
    const RowMatrix& Score() const { return m_score; }
    const RowMatrix& Slope() const { return m_slope; }

private:
    // The quadrature proper, with the number of factors fixed at compile
    // time so that the innermost loops unroll.
    template <int F> double Nodes(double logJacobian, bool keep)
    {
        const std::size_t nodes = m_rule.size();
        const Eigen::Index count = static_cast<Eigen::Index>(nodes);
        const int observed = m_observed;
        const double* a = m_a.data();
        const double* b = m_b.data();
        // One spare slot keeps these arrays non-empty when F is 0.
        double mode[F + 1] = {};
        double scale[F * F + 1] = {};
        for (int f = 0; f < F; ++f) {
            mode[f] = m_mode(f);
            for (int e = 0; e < F; ++e) {
                scale[f * F + e] = m_scale(f, e);
            }
        }
        // The kept buffers are filled only when keep is set, so Theta, Score and Slope describe
        // the last call made with keep.
        if (keep) {
            m_theta.resize(count, F);
            m_score.resize(count, observed);
            m_slope.resize(count, observed);
        }
        m_logTerm.resize(count);
        double largest = -std::numeric_limits<double>::infinity();
        for (std::size_t k = 0; k < nodes; ++k) {
            // The rule stores F coordinates per node, one node after another.
            const double* t = m_rule.nodes.data() + k * F;
            double squares = 0.0;
            double theta[F + 1];
            for (int f = 0; f < F; ++f) {
                double value = mode[f];
                // e starts at f because the scale is upper triangular: theta = mu + S t.
                for (int e = f; e < F; ++e) {
                    value += scale[f * F + e] * t[e];
                }
                theta[f] = value;
                // squares is |theta|^2, for the standard normal prior's log density up to its
                // constant.
                squares += value * value;
            }
            double sum = 0.0;
            if (keep) {
                const Eigen::Index row = static_cast<Eigen::Index>(k);
                double* score = m_score.row(row).data();
                double* slope = m_slope.row(row).data();
                for (int f = 0; f < F; ++f) {
                    m_theta(row, f) = theta[f];
                }
                for (int m = 0; m < observed; ++m) {
                    double u = a[m];
                    for (int f = 0; f < F; ++f) {
                        u += b[m * F + f] * t[f];
                    }
                    double value = 0.0;
                    double hazard = 0.0;
                    // The slope goes straight into the kept row; the score is the derivative of
                    // log Phi(u) with respect to eta, hence the sign times the hazard.
                    m_table.Evaluate(u, value, hazard, slope[m]);
                    score[m] = m_sign(m) * hazard;
                    sum += value;
                }
            } else {
                for (int m = 0; m < observed; ++m) {
                    double u = a[m];
                    for (int f = 0; f < F; ++f) {
                        u += b[m * F + f] * t[f];
                    }
                    sum += m_table.Value(u);
                }
            }
            // The node's log term adds the rule's offset, the items' log likelihood, the log prior
            // density up to its constant and the log Jacobian of theta = mu + S t.
            const double term = m_rule.offsets[k] + sum - 0.5 * squares + logJacobian;
            m_logTerm(static_cast<Eigen::Index>(k)) = term;
            largest = std::max(largest, term);
        }
        // All terms -inf, or any term +inf, leaves no usable integral; a NaN term is passed over
        // by std::max but makes total NaN, caught below.
        if (!std::isfinite(largest)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        const double* signs = m_rule.signs.data();
        // Log-sum-exp: shifting by the largest term keeps exp in range, e.g. terms -1000 and -1001
        // give total 1 + e^-1 = 1.368 and a log integral of -1000 + 0.313, where exp(-1000) alone
        // would underflow to 0.
        double total = 0.0;
        for (std::size_t k = 0; k < nodes; ++k) {
            total += signs[k] * std::exp(m_logTerm(static_cast<Eigen::Index>(k)) - largest);
        }
        // Signed weights can make the sum zero or negative, which has no logarithm; the row is
        // then reported as NaN.
        if (!(total > 0.0)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        const double logIntegral = largest + std::log(total);
        if (keep) {
            // A sparse grid's negative weights make some posterior weights
            // negative; they still integrate the derivatives correctly.
            m_posterior = (m_logTerm.array() - logIntegral).exp() *
                          Eigen::Map<const Eigen::ArrayXd>(signs, count);
        }
        return logIntegral;
    }

    // Newton's method with step halving on the log posterior
    // h(theta) = sum log Phi(s (eta + lambda' theta)) - |theta|^2 / 2, which is
    // strictly concave; leaves the mode in m_mode and -h'' there in m_curvature.
    void FindMode()
    {
        const int factors = m_shape.Factors();
        Eigen::VectorXd gradient(factors);
        double value = ModeTerms(m_mode, gradient, m_curvature);
        Eigen::VectorXd trial(factors);
        Eigen::VectorXd trialGradient(factors);
        Eigen::MatrixXd trialCurvature(factors, factors);
        for (int iteration = 0; iteration < 100; ++iteration) {
            // Newton step for a maximum: m_curvature holds -h'', so the step solves (-h'') step =
            // h'.
            const Eigen::VectorXd step = m_curvature.llt().solve(gradient);
            // Stops once every coordinate of the step is at most 1e-10; a NaN step stops it too,
            // since the comparison then fails.
            if (!(step.cwiseAbs().maxCoeff() > 1e-10)) {
                break;
            }
            double fraction = 1.0;
            double trialValue = value;
            for (int halving = 0; halving < 40; ++halving) {
                trial = m_mode + fraction * step;
                trialValue = ModeTerms(trial, trialGradient, trialCurvature);
                // Accepts any trial no worse than the current value beyond a relative 1e-12, so
                // rounding near the mode cannot stall the search.
                if (trialValue >= value - 1e-12 * (1.0 + std::fabs(value))) {
                    break;
                }
                fraction *= 0.5;
            }
            // After 40 rejected halvings, the last trial, at fraction 2^-39, is taken anyway.
            m_mode = trial;
            value = trialValue;
            gradient = trialGradient;
            m_curvature = trialCurvature;
        }
    }

    double ModeTerms(const Eigen::VectorXd& theta, Eigen::VectorXd& gradient,
                     Eigen::MatrixXd& curvature) const
    {
        // Starts from the prior's share: value -|theta|^2/2, gradient -theta and curvature the
        // identity.
        double value = -0.5 * theta.squaredNorm();
        gradient = -theta;
        curvature.setIdentity(theta.size(), theta.size());
        for (int m = 0; m < m_observed; ++m) {
            const double u = m_sign(m) * (m_eta(m) + m_loadings.row(m).dot(theta));
            double v = 0.0;
            double hazard = 0.0;
            double slope = 0.0;
            m_table.Evaluate(u, v, hazard, slope);
            value += v;
            gradient += (m_sign(m) * hazard) * m_loadings.row(m).transpose();
            // Clamping c at zero keeps the curvature at least the identity, so the Cholesky
            // factorisations in FindMode and Integrate always exist.
            curvature.noalias() +=
                std::max(slope, 0.0) * m_loadings.row(m).transpose() * m_loadings.row(m);
        }
        return value;
    }

    const ModelShape& m_shape;
    const QuadratureRule& m_rule;
    const LogNormalCdfTable& m_table;
    int m_observed = 0;
    std::vector<int> m_item;
    Eigen::VectorXd m_sign;
    Eigen::VectorXd m_eta;
    RowMatrix m_loadings; // observed items x factors
    // m_a and m_b give u = a + b' t at a node, one entry or row per observed item.
    Eigen::VectorXd m_a;
    RowMatrix m_b;
    // Mode and scale of the current placement, the scale S with S S' the inverse of m_curvature.
    Eigen::VectorXd m_mode;
    Eigen::MatrixXd m_curvature;
    Eigen::MatrixXd m_scale;
    Eigen::VectorXd m_logTerm;
    Eigen::VectorXd m_posterior;
    RowMatrix m_theta; // nodes x factors
    RowMatrix m_score; // nodes x observed items: s r(u)
    RowMatrix m_slope; // nodes x observed items: c(u)
};

// One block's or the whole data's sums.
struct Sums
{
    double logLikelihood = 0.0;
    Eigen::VectorXd gradient;
    std::vector<Eigen::MatrixXd> itemInformation;
    Eigen::MatrixXd hessian;       // lower triangle
    Eigen::MatrixXd scoreProducts; // lower triangle

    // Only the pieces needs asks for are allocated; the rest stay empty, and SetZero and Add treat
    // them as zero-size.
    Sums(const ModelShape& shape, unsigned needs)
    {
        const int count = shape.Count();
        if (needs != kValueOnly) {
            gradient = Eigen::VectorXd::Zero(count);
        }
        if (needs & kItemInformation) {
            for (int j = 0; j < shape.Items(); ++j) {
                itemInformation.push_back(
                    Eigen::MatrixXd::Zero(shape.ItemSize(j), shape.ItemSize(j)));
            }
        }
        if (needs & kHessian) {
            hessian = Eigen::MatrixXd::Zero(count, count);
        }
        if (needs & kScoreProducts) {
            scoreProducts = Eigen::MatrixXd::Zero(count, count);
        }
    }

    void SetZero()
    {
        logLikelihood = 0.0;
        gradient.setZero();
        for (Eigen::MatrixXd& m : itemInformation) {
            m.setZero();
        }
        hessian.setZero();
        scoreProducts.setZero();
    }

    void Add(const Sums& other)
    {
        logLikelihood += other.logLikelihood;
        gradient += other.gradient;
        for (std::size_t j = 0; j < itemInformation.size(); ++j) {
            itemInformation[j] += other.itemInformation[j];
        }
        // Only lower triangles are summed; Run mirrors them into full symmetric matrices at the
        // end.
        hessian.triangularView<Eigen::Lower>() += other.hessian;
        scoreProducts.triangularView<Eigen::Lower>() += other.scoreProducts;
    }
};

// Adds one row's derivatives from the integrator's kept node values:
//   score of item j:   E[s r(u_j) (x, theta)]
//   EM information:    E[c(u_j) (x, theta)(x, theta)']            (block of item j)
//   Hessian, Louis:    E[score score'] - E[score] E[score]' - EM information
// with E the posterior expectation, all written through the expectations of
// the monomials of theta so that each node is visited once.
class RowDerivatives
{
public:
    // m_score spans every parameter and is cleared and reused for each row.
    RowDerivatives(const ModelShape& shape, unsigned needs)
        : m_shape(shape), m_needs(needs), m_score(Eigen::VectorXd::Zero(shape.Count()))
    {}

    void Add(const RowIntegrator& row, const double* x, double weight, double squaredWeight,
             Sums& sums)
    {
        switch (m_shape.Factors()) {
        case 0:
            return AddFor<0>(row, x, weight, squaredWeight, sums);
        case 1:
            return AddFor<1>(row, x, weight, squaredWeight, sums);
        case 2:
            return AddFor<2>(row, x, weight, squaredWeight, sums);
        case 3:
            return AddFor<3>(row, x, weight, squaredWeight, sums);
        case 4:
            return AddFor<4>(row, x, weight, squaredWeight, sums);
        default:
            return AddFor<5>(row, x, weight, squaredWeight, sums);
        }
    }

private:
    template <int F>
    void AddFor(const RowIntegrator& row, const double* x, double weight, double squaredWeight,
                Sums& sums)
    {
        using Mono = Monomials<F>;
        constexpr int kMono = Mono::kCount;
        const int observed = row.Observed();
        const Eigen::Index nodes = row.Posterior().size();
        // The slope expectations serve both the item information and the Hessian's EM term.
        const bool curvature = (m_needs & (kItemInformation | kHessian)) != 0;
        const bool hessian = (m_needs & kHessian) != 0;

        // Posterior weight times each monomial, node by node; the posterior
        // expectations are then matrix products.
        m_weighted.resize(nodes, kMono);
        // Worked with F = 1: a node at theta = 2 with weight 0.25 gives the row 0.25, 0.5, 1.0 for
        // the monomials 1, theta, theta^2.
        for (Eigen::Index k = 0; k < nodes; ++k) {
            double mono[kMono];
            Mono::Fill(row.Theta().row(k).data(), mono);
            const double pi = row.Posterior()(k);
            for (int q = 0; q < kMono; ++q) {
                m_weighted(k, q) = pi * mono[q];
            }
        }
        // Row m holds E[s r(u_m)] and E[s r(u_m) theta_f], the score's weights on the constant and
        // on each factor.
        m_expectedScore.noalias() = row.Score().transpose() * m_weighted.leftCols(1 + F);
        if (curvature) {
            m_expectedSlope.noalias() = row.Slope().transpose() * m_weighted;
        }
        if (hessian) {
            // E[s_m s_n monomial_q], pairs (m, n) with n <= m in row order;
            // nodes of posterior weight below 1e-12 in magnitude change no
            // second derivative visibly and are left out of these products.
            Eigen::Index kept = 0;
            // Kept nodes are packed into the top rows so that the products below run over them
            // alone.
            m_keptScore.resize(nodes, observed);
            m_keptWeighted.resize(nodes, kMono);
            for (Eigen::Index k = 0; k < nodes; ++k) {
                if (std::fabs(row.Posterior()(k)) >= 1e-12) {
                    m_keptScore.row(kept) = row.Score().row(k);
                    m_keptWeighted.row(kept) = m_weighted.row(k);
                    ++kept;
                }
            }
            const auto score = m_keptScore.topRows(kept);
            // Entry (pair, q) sits at pair x kMono + q, with pairs in the order (0,0), (1,0),
            // (1,1), (2,0), ...; with three observed items, pair (2,1) is number 4.
            m_products.resize(static_cast<std::size_t>(observed * (observed + 1) / 2 * kMono));
            for (int q = 0; q < kMono; ++q) {
                m_scaled = score.array().colwise() * m_keptWeighted.col(q).head(kept).array();
                m_pairSums.setZero(observed, observed);
                // Only the lower triangle of score' diag(w_q) score is formed: the sum over nodes
                // of weight times monomial q times s_m s_n.
                m_pairSums.triangularView<Eigen::Lower>() += score.transpose() * m_scaled;
                double* target = m_products.data() + q;
                for (int m = 0; m < observed; ++m) {
                    for (int n = 0; n <= m; ++n) {
                        *target = m_pairSums(m, n);
                        target += kMono;
                    }
                }
            }
        }

        // Item j's parameters start at Offset(j): one coefficient per covariate, then its free
        // loadings, which line up with factors 0 to FreeLoadings(j) - 1.
        const int covariates = m_shape.Covariates();
        m_score.setZero();
        for (int m = 0; m < observed; ++m) {
            const int j = row.Item(m);
            const int offset = m_shape.Offset(j);
            for (int c = 0; c < covariates; ++c) {
                // The derivative for beta(c, j) is the expected score times the covariate value.
                m_score(offset + c) = m_expectedScore(m, 0) * x[c];
            }
            for (int f = 0; f < m_shape.FreeLoadings(j); ++f) {
                m_score(offset + covariates + f) = m_expectedScore(m, 1 + f);
            }
        }
        // Each distinct row enters with its weight from the data set.
        sums.gradient.noalias() += weight * m_score;
        if (m_needs & kItemInformation) {
            for (int m = 0; m < observed; ++m) {
                const int j = row.Item(m);
                // Item information is block diagonal: item j's block collects only its own EM
                // information.
                AddBlock<F>(sums.itemInformation[static_cast<std::size_t>(j)], 0, 0, j, j, x,
                            [&](int q) { return weight * m_expectedSlope(m, q); });
            }
        }
        if (hessian) {
            const double* pair = m_products.data();
            for (int m = 0; m < observed; ++m) {
                const int j = row.Item(m);
                // Rows are in item order, so n <= m keeps item i at or before item j.
                for (int n = 0; n <= m; ++n) {
                    const int i = row.Item(n);
                    AddBlock<F>(
                        sums.hessian, m_shape.Offset(j), m_shape.Offset(i), j, i, x, [&](int q) {
                            // The diagonal pair subtracts the EM information; an off-diagonal pair
                            // adds only E[s_m s_n monomial].
                            return weight * (m == n ? pair[q] - m_expectedSlope(m, q) : pair[q]);
                        });
                    pair += kMono;
                }
            }
            // Subtracting weight x E[score] E[score]' completes Louis's formula for the row.
            sums.hessian.selfadjointView<Eigen::Lower>().rankUpdate(m_score, -weight);
        }
        if (m_needs & kScoreProducts) {
            // Accumulates the outer product of the row's expected score, weighted by the row's
            // squared weight.
            sums.scoreProducts.selfadjointView<Eigen::Lower>().rankUpdate(m_score, squaredWeight);
        }
    }

    // Adds to target, at (row0, col0), the block of items j (rows) and i
    // (columns): the entry for parameters (p, p') is value(monomial of the
    // pair) times the covariate values the pair carries.
    template <int F, typename Value>
    void AddBlock(Eigen::MatrixXd& target, int row0, int col0, int j, int i, const double* x,
                  Value value)
    {
        using Mono = Monomials<F>;
        const int covariates = m_shape.Covariates();
        const int loadingsJ = m_shape.FreeLoadings(j);
        const int loadingsI = m_shape.FreeLoadings(i);
        // value(0) belongs to the constant monomial, which goes with each pair of covariates.
        const double constant = value(0);
        for (int d = 0; d < covariates; ++d) {
            for (int c = 0; c < covariates; ++c) {
                target(row0 + c, col0 + d) += constant * x[c] * x[d];
            }
        }
        // Rows for item j's covariates against columns for item i's loadings.
        for (int f = 0; f < loadingsI; ++f) {
            const double linear = value(Mono::Linear(f));
            for (int c = 0; c < covariates; ++c) {
                target(row0 + c, col0 + covariates + f) += linear * x[c];
            }
        }
        for (int f = 0; f < loadingsJ; ++f) {
            const double linear = value(Mono::Linear(f));
            for (int d = 0; d < covariates; ++d) {
                target(row0 + covariates + f, col0 + d) += linear * x[d];
            }
            for (int e = 0; e < loadingsI; ++e) {
                // Quadratic is symmetric, so loading f of item j and loading e of item i need no
                // order.
                target(row0 + covariates + f, col0 + covariates + e) +=
                    value(Mono::Quadratic(f, e));
            }
        }
    }

    const ModelShape& m_shape;
    unsigned m_needs;
    Eigen::VectorXd m_score;
    Eigen::MatrixXd m_weighted;      // nodes x monomials: posterior weight x monomial
    Eigen::MatrixXd m_expectedScore; // observed x (1 + F)
    Eigen::MatrixXd m_expectedSlope; // observed x monomials
    std::vector<double> m_products;  // item pairs x monomials
    RowMatrix m_keptScore;           // nodes kept for the products x observed items
    Eigen::MatrixXd m_keptWeighted;  // nodes kept x monomials
    Eigen::MatrixXd m_scaled;
    Eigen::MatrixXd m_pairSums;
};

} // namespace

// Empty, unrequested matrices count as finite.
bool Evaluation::Finite() const
{
    return std::isfinite(logLikelihood) && gradient.allFinite() && hessian.allFinite();
}

// One placement slot per distinct row: the factor centres, a factors x factors scale stored row by
// row, and a log Jacobian; centres start at 0.
MarginalLikelihood::MarginalLikelihood(const DataSet& data, const ModelShape& shape,
                                       QuadratureRule rule)
    : m_data(data), m_shape(shape), m_rule(std::move(rule))
{
    const std::size_t rows = static_cast<std::size_t>(data.Distinct());
    const std::size_t factors = static_cast<std::size_t>(shape.Factors());
    m_placement.centres.assign(rows * factors, 0.0);
    m_placement.scales.assign(rows * factors * factors, 0.0);
    m_placement.logJacobians.assign(rows, 0.0);
}

// Places nodes afresh, each row's mode search starting from the placement the previous call left,
// and stores the new placement.
Evaluation MarginalLikelihood::Evaluate(const Eigen::VectorXd& parameters, unsigned needs)
{
    return Run(parameters, needs, nullptr);
}

// Uses the given placement as it is and leaves the stored one untouched.
Evaluation MarginalLikelihood::EvaluateAt(const Eigen::VectorXd& parameters, unsigned needs,
                                          const NodePlacement& placement)
{
    return Run(parameters, needs, &placement);
}

Evaluation MarginalLikelihood::Run(const Eigen::VectorXd& parameters, unsigned needs,
                                   const NodePlacement* fixed)
{
    const ModelParameters p = m_shape.Unpack(parameters);
    const int rows = m_data.Distinct();
    // Blocks hold at least 16 rows, and there are at most about 64 of them: 1000 rows give blocks
    // of 16 and 63 blocks, 10000 rows give blocks of 157 and 64 blocks.
    const int blockSize = std::max(16, (rows + 63) / 64);
    const int blocks = (rows + blockSize - 1) / blockSize;
    const bool derivatives = needs != kValueOnly;
    const std::size_t factors = static_cast<std::size_t>(m_shape.Factors());
    // A fixed placement is read but never written, so it may be m_placement itself.
    const NodePlacement& source = fixed ? *fixed : m_placement;
    Sums total(m_shape, needs);
    bool finite = true;

    // One block is one thread's work: waking a team for it costs more than
    // the block, all the more on a busy machine.
#pragma omp parallel if (blocks > 1)
    {
        // Each thread owns its integrator, derivative buffers and block sums, so only the ordered
        // section touches the shared totals.
        RowIntegrator integrator(m_shape, m_rule);
        RowDerivatives rowDerivatives(m_shape, needs);
        Sums block(m_shape, needs);
        std::vector<double> centre(factors);
        std::vector<double> scale(factors * factors);
#pragma omp for schedule(dynamic, 1) ordered
        // Blocks are added to total in block order, whichever thread ran them, so the sums come
        // out the same whatever the thread count.
        for (int b = 0; b < blocks; ++b) {
            block.SetZero();
            bool blockFinite = true;
            const int end = std::min(rows, (b + 1) * blockSize);
            for (int g = b * blockSize; g < end; ++g) {
                const std::size_t at = static_cast<std::size_t>(g);
                const double* x = m_data.Covariates(g);
                std::copy_n(source.centres.begin() + static_cast<std::ptrdiff_t>(at * factors),
                            factors, centre.begin());
                std::copy_n(source.scales.begin() +
                                static_cast<std::ptrdiff_t>(at * factors * factors),
                            factors * factors, scale.begin());
                double logJacobian = source.logJacobians[at];
                // Nodes are placed afresh only when no fixed placement is given.
                const double logIntegral =
                    integrator.Integrate(m_data.Responses(g), x, p, centre.data(), scale.data(),
                                         &logJacobian, fixed == nullptr, derivatives);
                if (!fixed) {
                    // Each row is written by the one thread that owns its block.
                    std::copy_n(centre.begin(), factors,
                                m_placement.centres.begin() +
                                    static_cast<std::ptrdiff_t>(at * factors));
                    std::copy_n(scale.begin(), factors * factors,
                                m_placement.scales.begin() +
                                    static_cast<std::ptrdiff_t>(at * factors * factors));
                    m_placement.logJacobians[at] = logJacobian;
                }
                // A failed row ends its block; the block's partial sums are still added, but the
                // log likelihood is then reported as NaN.
                if (!std::isfinite(logIntegral)) {
                    blockFinite = false;
                    break;
                }
                block.logLikelihood += m_data.weight[at] * logIntegral;
                if (derivatives) {
                    rowDerivatives.Add(integrator, x, m_data.weight[at], m_data.squaredWeight[at],
                                       block);
                }
            }
#pragma omp ordered
            {
                total.Add(block);
                finite = finite && blockFinite;
            }
        }
    }

    Evaluation evaluation;
    evaluation.logLikelihood =
        finite ? total.logLikelihood : std::numeric_limits<double>::quiet_NaN();
    evaluation.gradient = std::move(total.gradient);
    evaluation.itemInformation = std::move(total.itemInformation);
    if (needs & kHessian) {
        // The lower triangle is mirrored into a full symmetric matrix.
        evaluation.hessian = total.hessian.selfadjointView<Eigen::Lower>();
    }
    if (needs & kScoreProducts) {
        evaluation.scoreProducts = total.scoreProducts.selfadjointView<Eigen::Lower>();
    }
    return evaluation;
}

// Log probability of each response pattern, the patterns laid end to end with one entry per item
// and all under the same covariates; NaN where a pattern's integral fails.
std::vector<double> MarginalLikelihood::LogProbabilities(const std::vector<std::uint8_t>& patterns,
                                                         const double* covariates,
                                                         const ModelParameters& parameters) const
{
    const std::size_t items = static_cast<std::size_t>(m_shape.Items());
    // Integer division drops any trailing partial pattern.
    const int count = static_cast<int>(patterns.size() / items);
    std::vector<double> result(static_cast<std::size_t>(count), 0.0);
#pragma omp parallel
    {
        RowIntegrator integrator(m_shape, m_rule);
        const std::size_t factors = static_cast<std::size_t>(m_shape.Factors());
        std::vector<double> centre(factors);
        std::vector<double> scale(factors * factors);
        double logJacobian = 0.0;
#pragma omp for schedule(dynamic, 16)
        for (int i = 0; i < count; ++i) {
            // Each pattern gets a fresh placement from a search started at 0; the stored placement
            // is neither read nor written.
            std::fill(centre.begin(), centre.end(), 0.0);
            result[static_cast<std::size_t>(i)] = integrator.Integrate(
                patterns.data() + static_cast<std::size_t>(i) * items, covariates, parameters,
                centre.data(), scale.data(), &logJacobian, true, false);
        }
    }
    return result;
}

// Posterior mean and standard deviation of each factor for each distinct row, from a fresh
// placement; a row whose integral fails gets NaN for all of them.
void MarginalLikelihood::PosteriorMoments(const ModelParameters& parameters,
                                          std::vector<double>& means,
                                          std::vector<double>& deviations) const
{
    const int rows = m_data.Distinct();
    const std::size_t factors = static_cast<std::size_t>(m_shape.Factors());
    means.assign(static_cast<std::size_t>(rows) * factors, 0.0);
    deviations.assign(static_cast<std::size_t>(rows) * factors, 0.0);
#pragma omp parallel
    {
        RowIntegrator integrator(m_shape, m_rule);
        std::vector<double> centre(factors);
        std::vector<double> scale(factors * factors);
        double logJacobian = 0.0;
#pragma omp for schedule(dynamic, 16)
        for (int g = 0; g < rows; ++g) {
            std::fill(centre.begin(), centre.end(), 0.0);
            const double logIntegral =
                integrator.Integrate(m_data.Responses(g), m_data.Covariates(g), parameters,
                                     centre.data(), scale.data(), &logJacobian, true, true);
            const std::size_t at = static_cast<std::size_t>(g) * factors;
            if (!std::isfinite(logIntegral)) {
                std::fill_n(means.begin() + static_cast<std::ptrdiff_t>(at), factors,
                            std::numeric_limits<double>::quiet_NaN());
                std::fill_n(deviations.begin() + static_cast<std::ptrdiff_t>(at), factors,
                            std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            const Eigen::VectorXd& posterior = integrator.Posterior();
            for (std::size_t f = 0; f < factors; ++f) {
                const auto theta = integrator.Theta().col(static_cast<Eigen::Index>(f));
                const double mean = posterior.dot(theta);
                const double second = posterior.dot(theta.cwiseProduct(theta));
                means[at + f] = mean;
                // The variance E[theta^2] - mean^2 is clamped at 0, since signed weights and
                // rounding can leave it slightly negative.
                deviations[at + f] = std::sqrt(std::max(second - mean * mean, 0.0));
            }
        }
    }
}

} // namespace engine
