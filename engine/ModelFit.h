#pragma once

#include "engine/DataSet.h"
#include "engine/ModelShape.h"
#include "engine/QuadratureRule.h"

#include <Eigen/Core>
#include <string>
#include <vector>

namespace engine {

struct FitOptions
{
    // Points per factor to start with; 0 chooses them by StartingPointsPerFactor.
    int pointsPerFactor = 0;
    // EM cycles before Newton's method takes over (when Newton cycles are allowed).
    int emCyclesBeforeNewton = 30;
    // EM hands over to Newton's method early once a cycle gains less than
    // this much log-likelihood per row used.
    double emHandOverGainPerRow = 0.002;
    // EM cycles allowed when the Newton cycles are 0 (EM only).
    int emOnlyCycles = 2000;
    // Accepted |log L(Q points) - log L(Q + 4 points)| at the estimates;
    // above it the grid is refined and the fit continued. Negative: no check.
    double integrationTolerance = kIntegrationTolerance;
    // Stop once the loadings drift into a Heywood case (HeywoodDrift).
    bool stopOnHeywoodDrift = true;
};

struct IterationRecord
{
    enum class Phase
    {
        Em,
        Newton
    };
    Phase phase = Phase::Em;
    int cycle = 0;              // counted within the phase
    double logLikelihood = 0.0; // after the cycle
    double largestChange = 0.0; // largest change of a coefficient in the cycle
    int halvings = 0;           // step halvings the cycle needed
    int pointsPerFactor = 0;    // of the grid the cycle used
    bool scoring = false;       // Newton cycle that fell back to the EM information
};

// A comparison of the log-likelihood at the estimates on the grid used and
// on a finer one.
struct IntegrationCheck
{
    int points = 0;
    int finerPoints = 0;
    double logLikelihood = 0.0;
    double finerLogLikelihood = 0.0;
};

struct FitResult
{
    ModelParameters estimates;
    Eigen::VectorXd parameters;     // in ModelShape's layout
    Eigen::VectorXd standardErrors; // same layout; NaN where not available
    Eigen::MatrixXd covariance;     // of the parameters; empty where not available
    double logLikelihood = 0.0;
    bool converged = false;
    int iterations = 0;     // EM and Newton cycles
    std::string stopReason; // why the fit stopped unconverged
    // Items (0-based) whose loadings drifted into a Heywood case, which
    // stopped the fit early; empty otherwise.
    std::vector<int> heywoodItems;
    std::vector<IterationRecord> history;
    int pointsPerFactor = 0;
    std::vector<IntegrationCheck> checks;
    bool robust = false;        // sandwich standard errors (sampling weights)
    std::string covarianceNote; // why standard errors are missing, when they are
};

// Marginal maximum likelihood: start values, EM cycles (one Newton step per
// item on the expected complete-data log-likelihood), then Newton's method
// on the observed log-likelihood with step halving, at most
// data.newtonCycles cycles (none: EM to convergence). Converged when the
// largest coefficient change of a cycle is below 1e-5 and the
// log-likelihood change below 1e-8. Then the grid is checked against a finer
// one and refined while they differ by more than the tolerance. Standard
// errors: inverse observed information, or the sandwich form with sampling
// weights. Finally each factor's loadings are turned to a positive sum.
// A fit whose loadings drift into a Heywood case (HeywoodDrift) stops at
// once, unconverged. From four factors the cycles run on a coarse product
// grid and the estimates are then polished on an accurate sparse one, whose
// log L is reported (SparseAccuratePointsPerFactor).
FitResult FitModel(const DataSet& data, const FitOptions& options = {});

} // namespace engine
