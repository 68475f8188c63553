#pragma once

#include "engine/DataSet.h"
#include "engine/LimitedInformationFit.h"
#include "engine/ModelFit.h"
#include "engine/PatternTable.h"
#include "engine/RotatedSolution.h"

#include <string>

namespace engine {

// BASE.out, the analyst's report (CR LF line ends): title, data summary
// with the counts of 0, 1 and 9 per item, the estimation method and its
// integration check, the iteration history, -2 log L, AIC and BIC, M2 and
// RMSEA2 (or why they are not given) with the largest standardised
// residuals of the bivariate margins, the estimates with standard errors
// and z values, standardised loadings and communalities with Heywood flags
// (communality above 0.99 or a loading beyond +-5), the rotated loadings, a
// plain statement when the fit did not converge, and the pattern fit table
// (the 100 most frequent patterns; BASE.tab holds all).
std::string Report(const std::string& inputName, const DataSet& data, const FitResult& fit,
                   const PatternTable& table, const LimitedInformationFit& margins,
                   const std::vector<RotatedSolution>& rotations);

// BASE.out when the analysis could not run: the problem in one sentence.
std::string ErrorReport(const std::string& inputName, const std::string& problem);

} // namespace engine
