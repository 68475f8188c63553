/*
 * Builds the integration grid. It chooses a per-factor point count from the number of factors,
 * gets nodes and weights from HERMIT, and enumerates every nq^nFac combination in Advance order,
 * with the last factor varying fastest. Each point's node indices and product weight are stored,
 * and the weights are then rescaled to sum to 1. PatternCalculator relies on this same enumeration
 * order.
 */
#include "pattern/QuadratureGrid.h"

#include "pattern/Hermite.h"

#include <stdexcept>
#include <string>

namespace pattern {

int QuadratureGrid::PointsPerFactor(int nFac)
{
    if (nFac < 1) {
        throw std::domain_error("a quadrature grid needs at least one factor, not " +
                                std::to_string(nFac));
    }
    // Fewer points per factor as factors grow keeps the grid small: 1 factor gives 15 points, 2
    // give 49, and 10 give 3^10 = 59049.
    switch (nFac) {
    case 1:
        return 15;
    case 2:
        return 7;
    case 3:
        return 5;
    default:
        return 3;
    }
}

QuadratureGrid::QuadratureGrid(int nFac) : m_nFac(nFac), m_nq(PointsPerFactor(nFac)), m_nPts(1)
{
    HERMIT(m_xq, m_wq, m_nq, kRootTolerance);
    for (int f = 0; f < m_nFac; ++f) {
        m_nPts *= m_nq;
    }

    std::vector<int> idx(static_cast<std::size_t>(m_nFac), 0);
    m_index.reserve(static_cast<std::size_t>(m_nPts) * static_cast<std::size_t>(m_nFac));
    m_wgrid.reserve(static_cast<std::size_t>(m_nPts));
    for (int q = 0; q < m_nPts; ++q) {
        double w = 1.0;
        for (int f = 0; f < m_nFac; ++f) {
            const int i = idx[static_cast<std::size_t>(f)];
            m_index.push_back(i);
            // A point's weight is the product of its factors' one-dimensional weights.
            w = m_wq[static_cast<std::size_t>(i)] * w;
        }
        m_wgrid.push_back(w);
        Advance(idx, m_nq);
    }

    // The one-factor weights sum to 1 only within about 3E-8.
    double s = 0.0;
    for (double w : m_wgrid) {
        s += w;
    }
    for (double& w : m_wgrid) {
        w = w / s;
    }
}

void QuadratureGrid::Advance(std::vector<int>& idx, int nq)
{
    // Works like an odometer with the last index fastest. With nq 3, {0,2} becomes {1,0}, and
    // {2,2} wraps to {0,0}. Counting f down with f-- > 0 avoids unsigned underflow.
    for (auto f = idx.size(); f-- > 0;) {
        if (++idx[f] < nq) {
            return;
        }
        idx[f] = 0;
    }
}

} // namespace pattern
