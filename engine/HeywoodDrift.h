#pragma once

#include "engine/ModelShape.h"

#include <vector>

namespace engine {

// Watches the loadings from cycle to cycle for a Heywood case: an item
// whose loadings grow without bound, its communality
// |lambda_j|^2 / (1 + |lambda_j|^2) tending to one, which more cycles
// cannot cure. An item drifts when |lambda_j| > 5, its communality exceeds
// 0.99 (so |lambda_j| > 9.95) and |lambda_j| has grown in each of the last
// kGrowingCycles cycles.
class HeywoodDrift
{
public:
    static constexpr int kGrowingCycles = 3;

    // Takes one cycle's estimates; true once some item drifts.
    bool Update(const ModelParameters& parameters);

    // The drifting items (0-based), ascending.
    const std::vector<int>& Items() const { return m_items; }

private:
    std::vector<double> m_norms; // |lambda_j| of the previous cycle
    std::vector<int> m_growing;  // cycles in a row |lambda_j| grew
    std::vector<int> m_items;
};

} // namespace engine
