/*
 * Divides every loading by sqrt(1 + the sum of squared loadings). Loadings 3 and 4 give a scale of
 * sqrt(26), so about 0.588 and 0.784; an empty list gives an empty result.
 */
#include "project/StandardisedLoadings.h"

#include <cmath>

namespace brevol {

std::vector<double> StandardisedLoadings(const std::vector<double>& loadings)
{
    double squares = 1.0;
    for (double loading : loadings) {
        squares += loading * loading;
    }
    const double scale = std::sqrt(squares);
    std::vector<double> standardised;
    standardised.reserve(loadings.size());
    for (double loading : loadings) {
        standardised.push_back(loading / scale);
    }
    return standardised;
}

} // namespace brevol
