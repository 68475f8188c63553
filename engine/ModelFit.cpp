#include "engine/ModelFit.h"

#include "engine/HeywoodDrift.h"
#include "engine/MarginalLikelihood.h"
#include "engine/QuadratureRule.h"
#include "engine/StartValues.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double kParameterTolerance = 1e-5;
constexpr double kLogLikelihoodTolerance = 1e-8;
constexpr int kMaxHalvings = 20;

// Polishing on the accurate grid stops once a further step would gain less
// log-likelihood than this, far below the accuracy of the integration.
constexpr double kPolishGain = 1e-5;
constexpr int kPolishSteps = 5;

// Steps larger than this move the nodes with the coefficients; smaller
// ones keep them where they are, so that the log-likelihood compared along
// a line search, and the derivatives that chose the line, belong to one
// smooth function.
constexpr double kPlacementStep = 1e-3;

// A decrease this small is rounding in the sum over rows, not a worse point.
bool NotWorse(double trial, double current)
{
    return std::isfinite(trial) && trial >= current - 1e-13 * (1.0 + std::fabs(current));
}

class Fitter
{
public:
    Fitter(const DataSet& data, const FitOptions& options)
        : m_data(data), m_options(options), m_shape(data.items, data.factors, data.covariates),
          m_points(options.pointsPerFactor > 0
                       ? options.pointsPerFactor
                       : StartingPointsPerFactor(data.factors, static_cast<double>(data.rowsUsed),
                                                 data.Distinct(), data.items)),
          m_likelihood(data, m_shape, MakeProductRule(data.factors, m_points))
    {
        m_result.robust = data.weightKind == 1;
        m_derivativeNeeds =
            kGradient | kHessian | kItemInformation | (m_result.robust ? kScoreProducts : 0u);
    }

    FitResult Run()
    {
        m_psi = m_shape.Pack(StartingValues(m_data));
        Fresh(kGradient | kItemInformation);
        if (!std::isfinite(m_current.logLikelihood)) {
            m_result.stopReason = "the log-likelihood cannot be evaluated at the start values";
            return Finish(false);
        }
        const bool emOnly = m_data.newtonCycles == 0;
        int newtonLeft = m_data.newtonCycles;
        for (;;) {
            bool converged = false;
            if (emOnly) {
                converged = RunEm(m_options.emOnlyCycles, true);
            } else {
                RunEm(m_options.emCyclesBeforeNewton, false);
                converged = RunNewton(newtonLeft);
            }
            if (!converged || !Refine()) {
                return Finish(converged);
            }
        }
    }

private:
    // EM cycles; with toConvergence they run until converged, otherwise
    // until a cycle gains less than the hand-over gain. The current
    // evaluation must carry the gradient and the item information.
    bool RunEm(int cycles, bool toConvergence)
    {
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            Eigen::VectorXd step(m_shape.Count());
            for (int j = 0; j < m_shape.Items(); ++j) {
                const Eigen::LDLT<Eigen::MatrixXd> ldlt(
                    m_current.itemInformation[static_cast<std::size_t>(j)]);
                step.segment(m_shape.Offset(j), m_shape.ItemSize(j)) =
                    ldlt.solve(m_current.gradient.segment(m_shape.Offset(j), m_shape.ItemSize(j)));
            }
            if (!step.allFinite()) {
                m_result.stopReason = "an EM cycle could not be computed";
                return false;
            }
            int halvings = 0;
            Evaluation trial = m_likelihood.Evaluate(m_psi + step, kGradient | kItemInformation);
            while (!NotWorse(trial.logLikelihood, m_current.logLikelihood) &&
                   halvings < kMaxHalvings) {
                step *= 0.5;
                ++halvings;
                trial = m_likelihood.Evaluate(m_psi + step, kGradient | kItemInformation);
            }
            if (!NotWorse(trial.logLikelihood, m_current.logLikelihood)) {
                m_result.stopReason = "an EM cycle found no better point";
                return false;
            }
            const double gain = trial.logLikelihood - m_current.logLikelihood;
            const double change = step.cwiseAbs().maxCoeff();
            m_psi += step;
            m_current = std::move(trial);
            m_placement = m_likelihood.LastPlacement();
            m_haveDerivativesAtPsi = false;
            Record(IterationRecord::Phase::Em, cycle, change, halvings, false);
            if (Drifting()) {
                return false;
            }
            if (toConvergence) {
                if (change < kParameterTolerance && std::fabs(gain) < kLogLikelihoodTolerance) {
                    return true;
                }
            } else if (gain <
                       m_options.emHandOverGainPerRow * static_cast<double>(m_data.rowsUsed)) {
                return false;
            }
        }
        if (toConvergence) {
            m_result.stopReason =
                "EM reached its limit of " + std::to_string(m_options.emOnlyCycles) + " cycles";
        }
        return false;
    }

    bool RunNewton(int& cyclesLeft)
    {
        int cycle = 0;
        while (cyclesLeft > 0) {
            if (!m_haveDerivativesAtPsi) {
                Fresh(m_derivativeNeeds);
            }
            --cyclesLeft;
            ++cycle;
            bool scoring = false;
            Eigen::VectorXd step;
            const Eigen::LLT<Eigen::MatrixXd> llt(-m_current.hessian);
            if (llt.info() == Eigen::Success) {
                step = llt.solve(m_current.gradient);
            } else if (m_data.factors >= 4) {
                step = SaddleFreeStep();
            }
            if (step.size() == 0 || !step.allFinite()) {
                // Away from the maximum the observed information may not be
                // positive definite; the EM information always is.
                scoring = true;
                step.resize(m_shape.Count());
                for (int j = 0; j < m_shape.Items(); ++j) {
                    const Eigen::LDLT<Eigen::MatrixXd> ldlt(
                        m_current.itemInformation[static_cast<std::size_t>(j)]);
                    step.segment(m_shape.Offset(j), m_shape.ItemSize(j)) = ldlt.solve(
                        m_current.gradient.segment(m_shape.Offset(j), m_shape.ItemSize(j)));
                }
                if (!step.allFinite()) {
                    m_result.stopReason = "a Newton cycle could not be computed";
                    return false;
                }
            }
            // Every comparison is made on one grid: the value the cycle
            // starts from is that of the current point on m_placement, and
            // each trial is evaluated either on the same nodes (small steps)
            // or on nodes placed for the trial point, whose value is then the
            // one recorded and compared by the next cycle. The full step
            // usually succeeds: evaluate it with the derivatives the next
            // cycle needs; halved steps by value only.
            int halvings = 0;
            const double before = m_current.logLikelihood;
            bool move = step.cwiseAbs().maxCoeff() > kPlacementStep;
            Evaluation trial = Trial(step, m_derivativeNeeds, move);
            bool derivatives = true;
            while (!NotWorse(trial.logLikelihood, before) && halvings < kMaxHalvings) {
                step *= 0.5;
                ++halvings;
                move = step.cwiseAbs().maxCoeff() > kPlacementStep;
                trial = Trial(step, kValueOnly, move);
                derivatives = false;
            }
            if (!NotWorse(trial.logLikelihood, before)) {
                // No point along the direction is better: the estimates sit at
                // the maximum as far as the arithmetic can tell, if the
                // direction was already tiny.
                const bool atMaximum =
                    step.cwiseAbs().maxCoeff() * (1 << kMaxHalvings) < kParameterTolerance;
                Record(IterationRecord::Phase::Newton, cycle, 0.0, halvings, scoring);
                if (!atMaximum) {
                    m_result.stopReason = "a Newton cycle found no better point";
                }
                return atMaximum;
            }
            if (move) {
                m_placement = m_likelihood.LastPlacement();
            }
            if (!derivatives) {
                // On the nodes the accepted value was computed on, so that
                // the value recorded is the one the step was accepted with.
                trial = m_likelihood.EvaluateAt(m_psi + step, m_derivativeNeeds, m_placement);
            }
            const double gain = trial.logLikelihood - before;
            const double change = step.cwiseAbs().maxCoeff();
            m_psi += step;
            m_current = std::move(trial);
            m_haveDerivativesAtPsi = true;
            Record(IterationRecord::Phase::Newton, cycle, change, halvings, scoring);
            if (Drifting()) {
                return false;
            }
            if (!scoring && change < kParameterTolerance &&
                std::fabs(gain) < kLogLikelihoodTolerance) {
                return true;
            }
        }
        m_result.stopReason = "the Newton cycles reached their limit of " +
                              std::to_string(m_data.newtonCycles) + " set in the model settings";
        return false;
    }

    // True when the loadings drift into a Heywood case: the fit stops
    // there, since more cycles would only carry the drift further.
    bool Drifting()
    {
        if (!m_options.stopOnHeywoodDrift || !m_heywood.Update(m_shape.Unpack(m_psi))) {
            return false;
        }
        m_result.heywoodItems = m_heywood.Items();
        std::string items;
        for (const int j : m_heywood.Items()) {
            items += (items.empty() ? "" : ", ") + m_data.itemLabels[static_cast<std::size_t>(j)];
        }
        m_result.stopReason = "the loadings of " +
                              std::string(m_heywood.Items().size() == 1 ? "item " : "items ") +
                              items +
                              " grow without bound and the communality approaches 1 (a Heywood "
                              "case)";
        return true;
    }

    // With four or five factors and a dozen items the information is often
    // indefinite far into the fit (weakly determined directions of the
    // loadings), where EM steps crawl for hundreds of cycles: the Newton
    // step with each eigenvalue of the information replaced by its absolute
    // value (at least 1e-8 of the largest) still climbs, at Newton's pace.
    Eigen::VectorXd SaddleFreeStep() const
    {
        const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(-m_current.hessian);
        if (eigen.info() != Eigen::Success) {
            return {};
        }
        const Eigen::VectorXd values = eigen.eigenvalues().cwiseAbs();
        const double floor = 1e-8 * values.maxCoeff();
        const Eigen::VectorXd inverse = values.cwiseMax(floor).cwiseInverse();
        return eigen.eigenvectors() *
               (inverse.asDiagonal() * (eigen.eigenvectors().transpose() * m_current.gradient));
    }

    // Evaluates the current coefficients plus step, with nodes placed for
    // the new point when move is set, otherwise on the current nodes.
    Evaluation Trial(const Eigen::VectorXd& step, unsigned needs, bool move)
    {
        return move ? m_likelihood.Evaluate(m_psi + step, needs)
                    : m_likelihood.EvaluateAt(m_psi + step, needs, m_placement);
    }

    // Evaluates at the current coefficients with the nodes placed afresh.
    void Fresh(unsigned needs)
    {
        m_current = m_likelihood.Evaluate(m_psi, needs);
        m_placement = m_likelihood.LastPlacement();
        m_haveDerivativesAtPsi = (needs & kHessian) != 0;
    }

    // Compares the log-likelihood at the estimates with that of a finer
    // grid; true when the grid was refined and the fit must go on.
    bool Refine()
    {
        if (m_options.integrationTolerance < 0.0 || m_data.factors == 0) {
            return false;
        }
        if (SparseAccuratePointsPerFactor(m_data.factors, 1.0) > 0) {
            Polish();
            return false;
        }
        const int finer = m_points + kCheckExtraPoints;
        MarginalLikelihood fine(m_data, m_shape, MakeProductRule(m_data.factors, finer));
        const double fineValue = fine.Evaluate(m_psi, kValueOnly).logLikelihood;
        m_result.checks.push_back({m_points, finer, m_current.logLikelihood, fineValue});
        if (!(std::fabs(fineValue - m_current.logLikelihood) > m_options.integrationTolerance) ||
            finer > MaximumPointsPerFactor(m_data.factors)) {
            return false;
        }
        m_points = finer;
        m_likelihood.SetRule(MakeProductRule(m_data.factors, m_points));
        Fresh(kGradient | kItemInformation);
        return true;
    }

    // From four factors the cycles run on a product grid coarse enough to
    // afford the second derivatives each cycle; the estimates then move to
    // the maximum of an accurate sparse grid by steps that take its gradient
    // and the coarse grid's information, which differs from the accurate one
    // so little that each step removes most of the remaining distance. (The
    // sparse grid's own information is no guide: its negative weights leave
    // it indefinite, so Newton's method on it falls back to EM steps.)
    // Stationary once a further step would gain less than kPolishGain; the
    // log-likelihood reported is the accurate grid's.
    void Polish()
    {
        const Eigen::LLT<Eigen::MatrixXd> llt(-m_current.hessian);
        if (llt.info() != Eigen::Success) {
            return;
        }
        const int accurate =
            SparseAccuratePointsPerFactor(m_data.factors, static_cast<double>(m_data.rowsUsed));
        if (accurate <= m_points) {
            return;
        }
        MarginalLikelihood fine(m_data, m_shape, MakeRule(m_data.factors, accurate));
        const double coarseValue = m_current.logLikelihood;
        Evaluation here = fine.Evaluate(m_psi, kGradient);
        const double startValue = here.logLikelihood;
        Eigen::VectorXd psi = m_psi;
        for (int step = 0; step < kPolishSteps && here.Finite(); ++step) {
            Eigen::VectorXd move = llt.solve(here.gradient);
            if (!(0.5 * here.gradient.dot(move) > kPolishGain)) {
                break;
            }
            Evaluation trial = fine.Evaluate(psi + move, kGradient);
            int halvings = 0;
            while (!NotWorse(trial.logLikelihood, here.logLikelihood) && halvings < kMaxHalvings) {
                move *= 0.5;
                ++halvings;
                trial = fine.Evaluate(psi + move, kGradient);
            }
            if (!NotWorse(trial.logLikelihood, here.logLikelihood)) {
                break;
            }
            psi += move;
            here = std::move(trial);
        }
        if (!std::isfinite(here.logLikelihood)) {
            return;
        }
        m_result.checks.push_back({m_points, accurate, coarseValue, startValue});
        m_psi = psi;
        m_points = accurate;
        m_reportedLogLikelihood = here.logLikelihood;
        m_haveDerivativesAtPsi = false;
    }

    void Record(IterationRecord::Phase phase, int cycle, double change, int halvings, bool scoring)
    {
        ++m_result.iterations;
        m_result.history.push_back(
            {phase, cycle, m_current.logLikelihood, change, halvings, m_points, scoring});
    }

    FitResult Finish(bool converged)
    {
        m_result.converged = converged;
        if (converged) {
            m_result.stopReason.clear();
        }
        m_result.pointsPerFactor = m_points;
        if (!m_haveDerivativesAtPsi) {
            Fresh(m_derivativeNeeds);
        }
        m_result.logLikelihood =
            std::isnan(m_reportedLogLikelihood) ? m_current.logLikelihood : m_reportedLogLikelihood;
        StandardErrors();
        // The likelihood is the same with a factor's sign turned: show each
        // factor the way round in which its loadings sum to a positive number.
        ModelParameters estimates = m_shape.Unpack(m_psi);
        Eigen::MatrixXd turned = Eigen::MatrixXd::Ones(m_shape.Factors(), m_shape.Items());
        for (int f = 0; f < m_shape.Factors(); ++f) {
            if (estimates.lambda.row(f).sum() < 0.0) {
                estimates.lambda.row(f) *= -1.0;
                turned.row(f).setConstant(-1.0);
            }
        }
        if (m_result.covariance.size() > 0) {
            ModelParameters signs{Eigen::MatrixXd::Ones(m_shape.Covariates(), m_shape.Items()),
                                  turned};
            const Eigen::VectorXd sign = m_shape.Pack(signs);
            m_result.covariance = sign.asDiagonal() * m_result.covariance * sign.asDiagonal();
        }
        m_result.estimates = estimates;
        m_result.parameters = m_shape.Pack(estimates);
        return std::move(m_result);
    }

    void StandardErrors()
    {
        const int count = m_shape.Count();
        m_result.standardErrors =
            Eigen::VectorXd::Constant(count, std::numeric_limits<double>::quiet_NaN());
        if (!m_current.Finite()) {
            m_result.covarianceNote = "the information matrix cannot be computed at the estimates";
            return;
        }
        const Eigen::MatrixXd information = -m_current.hessian;
        const Eigen::LLT<Eigen::MatrixXd> llt(information);
        if (llt.info() != Eigen::Success) {
            m_result.covarianceNote =
                "the information matrix is not positive definite at the estimates (a "
                "coefficient is not identified, or the fit has not reached a maximum)";
            return;
        }
        Eigen::MatrixXd covariance = llt.solve(Eigen::MatrixXd::Identity(count, count));
        if (m_result.robust) {
            covariance = covariance * m_current.scoreProducts * covariance;
        }
        m_result.covariance = covariance;
        for (int i = 0; i < count; ++i) {
            const double variance = covariance(i, i);
            if (variance > 0.0 && std::isfinite(variance)) {
                m_result.standardErrors(i) = std::sqrt(variance);
            }
        }
    }

    const DataSet& m_data;
    FitOptions m_options;
    ModelShape m_shape;
    int m_points;
    MarginalLikelihood m_likelihood;
    unsigned m_derivativeNeeds = 0;
    Eigen::VectorXd m_psi;
    Evaluation m_current;
    NodePlacement m_placement; // where the nodes of m_current lie
    bool m_haveDerivativesAtPsi = false;
    HeywoodDrift m_heywood;
    // The accurate grid's log-likelihood after polishing; NaN without.
    double m_reportedLogLikelihood = std::numeric_limits<double>::quiet_NaN();
    FitResult m_result;
};

} // namespace

FitResult FitModel(const DataSet& data, const FitOptions& options)
{
    return Fitter(data, options).Run();
}

} // namespace engine
