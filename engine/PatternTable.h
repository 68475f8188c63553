#pragma once

#include "engine/DataSet.h"
#include "engine/ModelFit.h"

#include <string>
#include <vector>

namespace engine {

struct PatternRow
{
    std::string pattern; // one digit per item: 0, 1 or 9 (missing)
    double observed = 0.0;
    double expected = 0.0; // NaN when not computed
};

// Observed and expected frequencies of the distinct response patterns, and
// the goodness-of-fit statistics where they apply.
struct PatternTable
{
    std::vector<PatternRow> rows; // in ascending order of the pattern
    bool expectedComputed = false;
    std::string note; // why expected frequencies or statistics are missing

    bool goodnessOfFit = false;   // G2 and X2 computed
    double likelihoodRatio = 0.0; // G2
    double pearson = 0.0;         // X2, unobserved patterns included
    double degreesOfFreedom = 0.0;
    double likelihoodRatioP = 0.0; // NaN when the degrees of freedom are not positive
    double pearsonP = 0.0;
};

// Observed frequency of a pattern: the summed normalised weights of the rows
// used that show it. Expected frequency: sum over the rows whose missing
// items are those of the pattern of weight x P(pattern | covariates), the
// probability integrated as in the fit. Rows are grouped by their covariate
// values, so each (pattern, covariate values) pair is integrated once; when
// the pairs would take more than maxWork item-node evaluations, the expected
// frequencies are left out. G2 = 2 sum O ln(O / E) and X2 = sum (O - E)^2 / E
// over all 2^J patterns, with 2^J - 1 - parameters degrees of freedom, only
// when no covariate other than a constant enters and no response is missing.
PatternTable BuildPatternTable(const DataSet& data, const FitResult& fit, double maxWork = 2.0e9);

} // namespace engine
