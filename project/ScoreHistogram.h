#pragma once

#include <vector>

namespace brevol {

// Equal-width bins over the values' range.
struct Histogram
{
    double lower = 0.0; // the first bin's left edge
    double width = 0.0; // every bin's width (0 when all values are equal)
    std::vector<int> counts;
};

// The histogram of the finite values (NaN is passed over) with Sturges'
// number of bins, ceil(log2 n) + 1, held between 5 and 50 so a few hundred
// thousand scores still show their shape. A value on an inner edge falls into
// the bin on its right; the largest value into the last bin. Without values
// the histogram has no bins; when all are equal (or their range cannot be
// divided in a double), one bin.
Histogram ScoreHistogram(const std::vector<double>& values);

} // namespace brevol
