#pragma once

#include "engine/DataSet.h"
#include "engine/EngineInput.h"
#include "engine/ModelFit.h"

#include <string>
#include <vector>

namespace engine {

// For each data row of the input, in order, the distinct row of the data
// set that stands for it, or -1 for a row that did not enter the fit
// (weight 0, or no observed response). Taken before the input is let go.
std::vector<int> DistinctRows(const EngineInput& input, const DataSet& data);

// BASE.fsc, as its bytes (CR LF line ends, TAB-separated): the line
// ROW<TAB>EAP <factor 1>…<TAB>SD <factor 1>…, then one line per data row of
// the input, in order: the row number (1-based), the posterior mean of
// theta given the row's observed responses and covariates at the estimates,
// factor by factor, then its posterior standard deviation (%.10g). A row that
// did not enter the fit has NA in every column. The posterior is integrated
// with the rule of the fit's reported log-likelihood, whose error per row
// is far below 1e-4.
std::string FactorScoreFile(const std::vector<int>& distinctRows, const DataSet& data,
                            const FitResult& fit);

} // namespace engine
