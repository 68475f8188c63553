#pragma once

#include <cstddef>
#include <vector>

namespace brevol {

// A point of a plot in the plot's own coordinates (after any log scale).
struct PlotPoint
{
    double x = 0.0;
    double y = 0.0;
};

// The points worth drawing: a picture cannot show apart two points closer
// than a dot, so of the points falling into one cell of a `columns` × `rows`
// grid over [xLow, xHigh] × [yLow, yHigh] only the first is kept. Points
// outside that range are kept (the axes will be widened for them). The
// indices come back in the points' order; `columns` and `rows` at least 1.
std::vector<std::size_t> ThinPlotPoints(const std::vector<PlotPoint>& points, double xLow,
                                        double xHigh, double yLow, double yHigh, int columns,
                                        int rows);

} // namespace brevol
