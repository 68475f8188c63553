#pragma once

#include "fileio/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// One coefficient of the fit: the loading of an item on a factor or the
// coefficient of a covariate for an item. NaN stands for "NA".
struct ResultCoefficient
{
    std::string row;  // the factor's or the covariate's name
    std::string item; // the item's label
    double estimate = 0.0;
    double standardError = 0.0;
    bool fixed = false; // fixed at zero to identify the factors: no standard error
};

// A standardised loading after a rotation ("VARIMAX" or "OBLIMIN").
struct RotatedLoading
{
    std::string method;
    std::string factor;
    std::string item;
    double loading = 0.0;
    double standardError = 0.0;
};

// The correlation of two factors after an oblique rotation.
struct FactorCorrelation
{
    std::string method;
    std::string factorA;
    std::string factorB;
    double correlation = 0.0;
};

// What the engine's ".sum" file holds: the fit's keys, its coefficients (the
// loadings of each factor over the items, then each covariate's over the
// items) and, when the engine wrote them, the rotated loadings, the factor
// correlations, the limited-information fit and the items whose loadings ran
// off.
struct ResultSummary
{
    std::string title;
    int rowsRead = 0;
    int rowsUsed = 0;
    int items = 0;
    int factors = 0;
    int covariates = 0;
    int weightKind = 0;
    bool converged = false;
    int iterations = 0;
    double logLikelihood = 0.0;
    int parameters = 0;
    double aic = 0.0;
    double bic = 0.0;
    std::optional<double> m2;
    std::optional<double> m2Df;
    std::optional<double> m2P;
    std::optional<double> rmsea2;
    std::vector<ResultCoefficient> coefficients;
    std::vector<RotatedLoading> rotated;
    std::vector<FactorCorrelation> factorCorrelations;
    std::vector<std::string> heywoodItems;

    // Labels in the order of the file, taken from the coefficients.
    std::vector<std::string> itemLabels() const;
    std::vector<std::string> factorNames() const;
    std::vector<std::string> covariateNames() const;
    // The coefficient of `row` (0 … factors + covariates - 1) for item `item`.
    const ResultCoefficient& coefficient(int row, int item) const;
    // Whether the file holds rotated loadings by `method`.
    bool hasRotation(std::string_view method) const;
};

struct ResultSummaryReading : Result
{
    ResultSummary summary;
};

// Reads the text of a ".sum" file named `fileName` (for messages). A file
// that does not begin with the engine's summary line is not taken for one;
// a damaged line is named with its number. Keys the reader does not know are
// passed over, so a later engine's additions do not make a file unreadable.
ResultSummaryReading ReadResultSummary(std::string_view text, const std::string& fileName);

} // namespace brevol
