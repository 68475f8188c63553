/*
 * Thins plot points with a grid over the plotted range: of the points falling in one grid cell,
 * only the first in input order is kept. Points outside the range, including those with NaN
 * coordinates, are all kept, and so is every point when a span is empty or negative. The returned
 * indices stay in input order.
 */
#include "project/PlotThinning.h"

#include <algorithm>
#include <cmath>

namespace brevol {

std::vector<std::size_t> ThinPlotPoints(const std::vector<PlotPoint>& points, double xLow,
                                        double xHigh, double yLow, double yHigh, int columns,
                                        int rows)
{
    columns = std::max(1, columns);
    rows = std::max(1, rows);
    std::vector<bool> taken(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    std::vector<std::size_t> kept;
    const double xSpan = xHigh - xLow;
    const double ySpan = yHigh - yLow;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlotPoint& p = points[i];
        const bool inside = p.x >= xLow && p.x <= xHigh && p.y >= yLow && p.y <= yHigh;
        if (!inside || !(xSpan > 0.0) || !(ySpan > 0.0)) {
            kept.push_back(i);
            continue;
        }
        // A point on the upper edge would land one past the last cell: with 4 columns over 0 … 10,
        // x = 10 gives 4 and is held at 3.
        const int column = std::min(columns - 1, static_cast<int>((p.x - xLow) / xSpan * columns));
        const int row = std::min(rows - 1, static_cast<int>((p.y - yLow) / ySpan * rows));
        const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                 static_cast<std::size_t>(column);
        if (!taken[cell]) {
            taken[cell] = true;
            kept.push_back(i);
        }
    }
    return kept;
}

} // namespace brevol
