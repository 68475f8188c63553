#pragma once

#include "engine/DataSet.h"
#include "engine/LimitedInformationFit.h"
#include "engine/ModelFit.h"
#include "engine/PatternTable.h"
#include "engine/RotatedSolution.h"

#include <string>

namespace engine {

// The machine-readable result files, as their bytes (CR LF line ends).

// BASE.sum: "BREVOL-SUMMARY<TAB>1", then KEY<TAB>value lines (TITLE,
// ROWS_READ, ROWS_USED, RESPONSES, FACTORS, COVARIATES, WEIGHT_KIND,
// CONVERGED, ITERATIONS, LOGLIK, PARAMETERS, AIC, BIC, M2, M2_DF, M2_P,
// RMSEA2; the last four NA when not computed), then one line per
// coefficient, factor rows first, each over the items:
// COEF<TAB>row name<TAB>item label<TAB>estimate<TAB>standard error, the
// standard error FIXED for a loading fixed at 0 and NA when unavailable.
// Then the rotations, VARIMAX before OBLIMIN, each factor k (named by the
// k-th factor name) over the items:
// ROTATED<TAB>method<TAB>factor<TAB>item<TAB>loading<TAB>standard error,
// and the OBLIMIN factors' correlations for a < b:
// FACTORCOR<TAB>OBLIMIN<TAB>factor a<TAB>factor b<TAB>correlation;
// last, HEYWOOD<TAB>item label for each item whose loadings drifted into a
// Heywood case. Numbers as %.10g.
std::string SummaryFile(const DataSet& data, const FitResult& fit,
                        const LimitedInformationFit& margins,
                        const std::vector<RotatedSolution>& rotations);

// BASE.prm: one row per factor, then per covariate: the name in columns
// 1-8, columns 9-10 blank, one 10-column field per item, at most ten to a
// line, further lines with columns 1-10 blank.
std::string ParameterFile(const DataSet& data, const FitResult& fit);

// BASE.pri: a complete input for the pattern program: "J F C", the rows of
// BASE.prm, 1 profile, one profile line per covariate holding its weighted
// mean, then the patterns: all 2^J for J <= 10, otherwise the observed ones
// without missing responses. A model without factors is written with one
// factor whose loadings are all 0, which gives the same probabilities and
// which the pattern program can read.
std::string PatternInputFile(const DataSet& data, const FitResult& fit, const PatternTable& table);

// BASE.tab: "PATTERN<TAB>OBSERVED<TAB>EXPECTED<TAB>RESIDUAL", then one line per
// observed pattern; the residual is (O - E) / sqrt(E); NA where unknown.
std::string PatternTableFile(const PatternTable& table);

// A value in a 10-column field, right-aligned, in a form the pattern
// program reads: fixed-point with six decimals or as many as fit in nine
// characters (a leading blank kept), always with a decimal point, where
// that holds the value to six significant digits; otherwise in exponent
// form with as many significant digits as fit in ten characters (six, or
// five for a negative value below 1e-9 in size).
std::string RowField(double value);

// %.10g, with -0 written as 0 and non-finite values as NA.
std::string Number(double value);

} // namespace engine
