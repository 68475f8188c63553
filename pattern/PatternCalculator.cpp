/*
 * Computes each response pattern's probability under each covariate profile by integrating over a
 * grid built from the model's factor count. For every profile, pattern and grid point, it sums the
 * logs of the item probabilities, takes exp, weights the result by the point weight and adds it to
 * the pattern's total. Straightforward recomputes every item probability at every step, while Fast
 * builds a per-profile log table and a per-pattern index table first. Both fill the result as
 * PROB(p, k) at p * nProf + k and finish with NormalisePerProfile. The calculator keeps a
 * reference to the model, so the model must outlive it.
 */
#include "pattern/PatternCalculator.h"

#include "pattern/Hermite.h"

#include <algorithm>
#include <cmath>

namespace pattern {

namespace {

// Turns a non-negative int count or index into a size_t for vector indexing; a negative value
// would wrap to a huge size.
std::size_t Sz(int value)
{
    return static_cast<std::size_t>(value);
}

} // namespace

// Building the grid throws std::domain_error when nFac is below 1.
PatternCalculator::PatternCalculator(const PatternModel& model) : m_model(model), m_grid(model.nFac)
{}

double PatternCalculator::OneProbability(double z)
{
    // Beyond plus or minus kClampZ fixed values replace PHI, so both prb and 1 - prb stay above 0
    // and their logs stay finite; z exactly at 8.0 still goes to PHI.
    if (z < -kClampZ) {
        return kLowProbability;
    }
    if (z > kClampZ) {
        return kHighProbability;
    }
    return PHI(z);
}

// Adds the covariate terms first and the factor terms second, in the same order as
// Straightforward's inner loops, so the rounded sums are identical.
double PatternCalculator::LinearPredictor(int profile, int item, int point) const
{
    double z = 0.0;
    for (int c = 0; c < m_model.nCov; ++c) {
        z = z + m_model.Xval(c, profile) * m_model.Coef(m_model.nFac + c, item);
    }
    for (int f = 0; f < m_model.nFac; ++f) {
        z = z + m_grid.Nodes()[Sz(m_grid.Index(point, f))] * m_model.Coef(f, item);
    }
    return z;
}

std::vector<double> PatternCalculator::Straightforward() const
{
    const PatternModel& m = m_model;
    const int nq = static_cast<int>(m_grid.Nodes().size());
    std::vector<double> prob(Sz(m.nPat) * Sz(m.nProf), 0.0);
    std::vector<double> lik(Sz(m_grid.Points()), 0.0);
    std::vector<int> idx(Sz(m.nFac), 0);

    for (int k = 0; k < m.nProf; ++k) {
        for (int p = 0; p < m.nPat; ++p) {
            double sum = 0.0;
            // Restarting idx at all zeros and stepping it with Advance walks the points in the
            // order the grid was built, so idx at step q matches m_grid.Index(q, f).
            idx.assign(Sz(m.nFac), 0);
            for (int q = 0; q < m_grid.Points(); ++q) {
                double logL = 0.0;
                for (int j = 0; j < m.nItem; ++j) {
                    double z = 0.0;
                    for (int c = 0; c < m.nCov; ++c) {
                        z = z + m.Xval(c, k) * m.Coef(m.nFac + c, j);
                    }
                    for (int f = 0; f < m.nFac; ++f) {
                        z = z + m_grid.Nodes()[Sz(idx[Sz(f)])] * m.Coef(f, j);
                    }
                    double prb = OneProbability(z);
                    // Any nonzero digit, 1 through 9, counts as a one response; Fast maps the
                    // digits the same way.
                    if (m.Ipat(p, j) == 0) {
                        prb = 1.0 - prb;
                    }
                    logL = logL + std::log(prb);
                }
                lik[Sz(q)] = std::exp(logL);
                // lik holds only the current point's value; the pattern's integral is the weighted
                // sum across all points.
                sum = sum + m_grid.PointWeight(q) * lik[Sz(q)];
                QuadratureGrid::Advance(idx, nq);
            }
            prob[Sz(p) * Sz(m.nProf) + Sz(k)] = sum;
        }
    }
    NormalisePerProfile(prob);
    return prob;
}

std::vector<double> PatternCalculator::Fast() const
{
    const PatternModel& m = m_model;
    const std::size_t nItem = Sz(m.nItem);
    const std::size_t nPat = Sz(m.nPat);
    const std::size_t nPts = Sz(m_grid.Points());
    std::vector<double> prob(nPat * Sz(m.nProf), 0.0);

    // logTable[(q * nItem + j) * 2 + response]: ln of the probability of a
    // zero (0) or one (1) response to item j at grid point q.
    std::vector<double> logTable(nPts * nItem * 2);
    // Per pattern, the position of each item's entry within a grid point's
    // block of the table (below 2 * kMaxItems, so a byte holds it).
    std::vector<unsigned char> choice(nPat * nItem);
    for (std::size_t p = 0; p < nPat; ++p) {
        for (std::size_t j = 0; j < nItem; ++j) {
            const int response = m.Ipat(static_cast<int>(p), static_cast<int>(j)) == 0 ? 0 : 1;
            // Item j's two entries sit side by side in a point's block, so item 3 with response 1
            // gives 3 * 2 + 1 = 7; with at most 30 items the largest offset is 59.
            choice[p * nItem + j] = static_cast<unsigned char>(j * 2 + Sz(response));
        }
    }
    std::vector<double> sum(nPat);

    // The table depends on the profile through the covariate terms, so it is rebuilt for each
    // profile.
    for (int k = 0; k < m.nProf; ++k) {
        for (std::size_t q = 0; q < nPts; ++q) {
            for (std::size_t j = 0; j < nItem; ++j) {
                const double one =
                    OneProbability(LinearPredictor(k, static_cast<int>(j), static_cast<int>(q)));
                const std::size_t at = (q * nItem + j) * 2;
                // 1.0 - one is the same expression Straightforward logs, which keeps the two paths
                // equal bit for bit.
                logTable[at] = std::log(1.0 - one);
                logTable[at + 1] = std::log(one);
            }
        }
        // Grid points outermost: each pattern's sum still runs in grid order,
        // while the patterns' independent sums overlap in the processor.
        std::fill(sum.begin(), sum.end(), 0.0);
        const double* block = logTable.data();
        // Each grid point owns nItem * 2 consecutive table entries, so block steps by that amount.
        for (std::size_t q = 0; q < nPts; ++q, block += nItem * 2) {
            const double weight = m_grid.PointWeight(static_cast<int>(q));
            const unsigned char* offsets = choice.data();
            for (std::size_t p = 0; p < nPat; ++p, offsets += nItem) {
                double logL = 0.0;
                for (std::size_t j = 0; j < nItem; ++j) {
                    // Adding the logs in item order repeats Straightforward's order of rounding.
                    logL = logL + block[offsets[j]];
                }
                sum[p] = sum[p] + weight * std::exp(logL);
            }
        }
        for (std::size_t p = 0; p < nPat; ++p) {
            prob[p * Sz(m.nProf) + Sz(k)] = sum[p];
        }
    }
    NormalisePerProfile(prob);
    return prob;
}

// Divides each profile's column by its own sum. A column whose sum underflows to 0 becomes NaN,
// and PatternProgram checks for that.
void PatternCalculator::NormalisePerProfile(std::vector<double>& prob) const
{
    const std::size_t nProf = Sz(m_model.nProf);
    for (std::size_t k = 0; k < nProf; ++k) {
        double s = 0.0;
        for (int p = 0; p < m_model.nPat; ++p) {
            s = s + prob[Sz(p) * nProf + k];
        }
        for (int p = 0; p < m_model.nPat; ++p) {
            prob[Sz(p) * nProf + k] = prob[Sz(p) * nProf + k] / s;
        }
    }
}

} // namespace pattern
