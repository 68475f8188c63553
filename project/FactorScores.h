#pragma once

#include "fileio/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The engine's ".fsc" file: for every data row, the posterior mean (EAP)
// and standard deviation of each factor. NaN stands for "NA" (a row that did
// not enter the fit).
struct FactorScores : Result
{
    std::vector<std::string> factorNames;
    std::vector<int> rows;
    // Row by row: the means of the factors, then their standard deviations.
    std::vector<double> values;

    int factors() const { return static_cast<int>(factorNames.size()); }
    double mean(std::size_t row, int factor) const
    {
        return values[row * 2 * factorNames.size() + static_cast<std::size_t>(factor)];
    }
    double deviation(std::size_t row, int factor) const
    {
        return values[row * 2 * factorNames.size() + factorNames.size() +
                      static_cast<std::size_t>(factor)];
    }
};

// Reads the text of a ".fsc" file named `fileName` (for messages): the
// heading "ROW", "EAP <factor>" …, "SD <factor>" … and one line per row.
FactorScores ReadFactorScores(std::string_view text, const std::string& fileName);

} // namespace brevol
