#pragma once

#include "engine/DataSet.h"
#include "engine/ModelFit.h"

#include <string>
#include <vector>

namespace engine {

// A bivariate margin: the share of rows with a 1 on both items, observed
// and expected, and their difference over its standard error
// sqrt(expected (1 - expected) / n), n the rows where both are observed.
struct PairResidual
{
    int first = 0;
    int second = 0;
    double observed = 0.0;
    double expected = 0.0;
    double standardised = 0.0;
};

struct LimitedInformationFit
{
    bool computed = false; // M2, its df, p and RMSEA2 are given
    std::string reason;    // why they are not, when they are not
    double m2 = 0.0;
    int degreesOfFreedom = 0;
    double pValue = 0.0;
    double rmsea = 0.0;
    // Every item pair, the largest standardised residual (in size) first;
    // empty when covariates other than a constant enter.
    std::vector<PairResidual> residuals;
};

// Maydeu-Olivares and Joe's M2 (2005, 2006) on the univariate and bivariate
// margins (the shares of 1s and of pairs of 1s), e the observed minus the
// expected margins, Delta their derivatives with respect to the
// coefficients, Xi their covariance for one row under the model:
//   M2 = N e' (Xi^-1 - Xi^-1 Delta (Delta' Xi^-1 Delta)^-1 Delta' Xi^-1) e,
// chi-square with df = J + J(J-1)/2 - coefficients; RMSEA2 =
// sqrt(max(M2 - df, 0) / (df N)). The margins are exact (normal and
// bivariate normal distribution functions); Xi needs the shares of 1s on up
// to four items, integrated on a product Gauss-Hermite grid. Given only
// when no covariate other than a constant enters, no response is missing,
// there are no sampling weights, at most 40 items and df > 0.
LimitedInformationFit FitOnMargins(const DataSet& data, const FitResult& fit);

} // namespace engine
