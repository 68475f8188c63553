/*
 * Produces the factor-score file. DistinctRows maps each input row to a distinct row of the data
 * set by comparing the raw bytes of its responses and covariates. FactorScoreFile then writes, per
 * input row, the posterior moments of that distinct row. DistinctRows must run while the
 * EngineInput still holds its rows; FactorScoreFile needs only its result, the data set and the
 * fit.
 */
#include "engine/FactorScores.h"

#include "engine/MarginalLikelihood.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

constexpr const char* kEol = "\r\n";

// A row's responses and covariate values as bytes: rows with the same key
// are the same distinct row of the data set.
std::string Key(const std::uint8_t* y, std::size_t items, const double* x, std::size_t covariates)
{
    // Covariates are compared by their bit patterns, so only exactly equal values match.
    std::string key(reinterpret_cast<const char*>(y), items);
    key.append(reinterpret_cast<const char*>(x), covariates * sizeof(double));
    return key;
}

std::string Number(double value)
{
    if (!std::isfinite(value)) {
        // Non-finite moments print as NA, the same text as rows outside the fit.
        return "NA";
    }
    char text[32];
    // Ten significant digits with trailing zeros dropped, e.g. 0.123456789012 prints as
    // 0.123456789.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

} // namespace

std::vector<int> DistinctRows(const EngineInput& input, const DataSet& data)
{
    const std::size_t items = static_cast<std::size_t>(data.items);
    const std::size_t covariates = static_cast<std::size_t>(data.covariates);
    std::unordered_map<std::string, int> distinct;
    for (int g = 0; g < data.Distinct(); ++g) {
        // If two distinct rows gave the same key, emplace keeps the first index.
        distinct.emplace(Key(data.Responses(g), items, data.Covariates(g), covariates), g);
    }
    std::vector<int> rows(static_cast<std::size_t>(input.Rows()), -1);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // Rows whose weight is not positive keep -1.
        if (!(input.weights[row] > 0.0)) {
            continue;
        }
        const auto found =
            distinct.find(Key(input.responses.data() + row * items, items,
                              input.covariateValues.data() + row * covariates, covariates));
        // A positive-weight row with no matching distinct row also keeps -1.
        if (found != distinct.end()) {
            rows[row] = found->second;
        }
    }
    return rows;
}

std::string FactorScoreFile(const std::vector<int>& distinctRows, const DataSet& data,
                            const FitResult& fit)
{
    const std::size_t factors = static_cast<std::size_t>(data.factors);
    std::string text = "ROW";
    // All EAP columns come first, then all SD columns, e.g. with two factors: ROW, EAP F1, EAP F2,
    // SD F1, SD F2.
    for (const char* kind : {"EAP ", "SD "}) {
        for (const std::string& name : data.factorNames) {
            text += "\t" + (kind + name);
        }
    }
    text += kEol;

    std::vector<double> means;
    std::vector<double> deviations;
    // With no factors no moments are computed, and each line holds only the row number.
    if (factors > 0) {
        const ModelShape shape(data.items, data.factors, data.covariates);
        const MarginalLikelihood likelihood(data, shape,
                                            MakeRule(data.factors, fit.pointsPerFactor));
        // The moments come back laid out by distinct row and factor: entry g * factors + f.
        likelihood.PosteriorMoments(fit.estimates, means, deviations);
    }
    for (std::size_t row = 0; row < distinctRows.size(); ++row) {
        const int g = distinctRows[row];
        text += std::to_string(row + 1);
        for (const std::vector<double>* values : {&means, &deviations}) {
            for (std::size_t f = 0; f < factors; ++f) {
                text +=
                    "\t" + (g < 0 ? std::string("NA")
                                  : Number((*values)[static_cast<std::size_t>(g) * factors + f]));
            }
        }
        text += kEol;
    }
    return text;
}

} // namespace engine
