#pragma once

#include <vector>

namespace pattern {

// The product Gauss-Hermite grid over nFac independent standard normal
// factors. Points are enumerated like an odometer whose last factor turns
// fastest; every computation over the grid uses that order.
class QuadratureGrid
{
public:
    static constexpr double kRootTolerance = 1.0E-8;

    // Fewer points per factor as factors are added keep the grid small:
    // 15, 7, 5, then 3.
    static int PointsPerFactor(int nFac);

    explicit QuadratureGrid(int nFac);

    int Factors() const { return m_nFac; }
    int Points() const { return m_nPts; }
    // Nodes (ascending) and weights of the one-factor rule.
    const std::vector<double>& Nodes() const { return m_xq; }
    const std::vector<double>& Weights() const { return m_wq; }
    // Node index of factor f at grid point q.
    int Index(int q, int f) const { return m_index[static_cast<std::size_t>(q * m_nFac + f)]; }
    // Product weight of grid point q, normalised so the weights sum to 1.
    double PointWeight(int q) const { return m_wgrid[static_cast<std::size_t>(q)]; }

    // Advances idx (one index per factor, each 0..nq-1) to the next grid point;
    // after the last point all indices wrap back to 0.
    static void Advance(std::vector<int>& idx, int nq);

private:
    int m_nFac;
    int m_nq;
    int m_nPts;
    std::vector<double> m_xq;
    std::vector<double> m_wq;
    std::vector<int> m_index;
    std::vector<double> m_wgrid;
};

} // namespace pattern
