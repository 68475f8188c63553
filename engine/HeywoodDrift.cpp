/*
 * Keeps each item's loading norm across calls to Update so that it can count consecutive cycles of
 * growth and flag items that look like Heywood cases.
 */
#include "engine/HeywoodDrift.h"

#include <cstddef>

namespace engine {

bool HeywoodDrift::Update(const ModelParameters& parameters)
{
    const std::size_t items = static_cast<std::size_t>(parameters.lambda.cols());
    // The first call, or a change in the item count, resets the history, and no growth is counted
    // on that call.
    const bool first = m_norms.size() != items;
    if (first) {
        m_norms.assign(items, 0.0);
        m_growing.assign(items, 0);
    }
    m_items.clear();
    for (std::size_t j = 0; j < items; ++j) {
        const double norm = parameters.lambda.col(static_cast<Eigen::Index>(j)).norm();
        // Any cycle without growth resets the item's run to 0.
        m_growing[j] = !first && norm > m_norms[j] ? m_growing[j] + 1 : 0;
        m_norms[j] = norm;
        const double communality = norm * norm / (1.0 + norm * norm);
        if (norm > 5.0 && communality > 0.99 && m_growing[j] >= kGrowingCycles) {
            m_items.push_back(static_cast<int>(j));
        }
    }
    return !m_items.empty();
}

} // namespace engine
