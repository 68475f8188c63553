#pragma once

#include "engine/EngineInput.h"
#include "fileio/Result.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The data the model is fitted to: the rows used (positive weight and at
// least one observed response), with identical rows collapsed into one
// distinct row that carries their number and their summed weight.
struct DataSet
{
    std::string title;
    int items = 0;
    int factors = 0;
    int covariates = 0;
    int weightKind = 0;
    int newtonCycles = 0;
    std::vector<std::string> itemLabels;
    std::vector<std::string> factorNames;
    std::vector<std::string> covariateLabels;

    std::int64_t rowsRead = 0;
    std::int64_t rowsUsed = 0;
    // Per item, over the rows used: how many 0, 1 and 9 (missing) responses.
    std::vector<std::array<std::int64_t, 3>> itemCounts;
    // Per covariate, the mean over the rows used with the normalised weights.
    std::vector<double> covariateMeans;
    // The first covariate that takes one non-zero value in every row used
    // (the intercept), or -1.
    int constantCovariate = -1;
    bool anyMissing = false;

    // Distinct rows. Weights are normalised so that the rows used sum to
    // rowsUsed; a distinct row's weight is the sum over the rows it stands
    // for, squaredWeight the sum of their squares (for the sandwich form).
    std::vector<std::uint8_t> responses; // distinct x items: 0, 1 or 9
    std::vector<double> covariateValues; // distinct x covariates
    std::vector<double> weight;
    std::vector<double> squaredWeight;
    std::vector<std::int64_t> count;

    int Distinct() const { return static_cast<int>(weight.size()); }
    const std::uint8_t* Responses(int row) const
    {
        return responses.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(items);
    }
    const double* Covariates(int row) const
    {
        return covariateValues.data() +
               static_cast<std::size_t>(row) * static_cast<std::size_t>(covariates);
    }
};

struct DataSetResult : brevol::Result
{
    DataSet data;
};

// Selects and collapses the rows and checks that the model can be fitted:
// covariates and weights within 1e100, some row usable, at most 2000
// coefficients, every item with both responses among the rows used, and no
// covariate constant zero or a linear combination of those before it.
DataSetResult PrepareData(const EngineInput& input);

} // namespace engine
