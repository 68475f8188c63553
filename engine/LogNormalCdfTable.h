#pragma once

#include "engine/NormalDistribution.h"

// The table's functions sit in the innermost loops: have them inlined.
#if defined(__GNUC__)
#define ENGINE_INLINE inline __attribute__((always_inline))
#else
#define ENGINE_INLINE inline
#endif

namespace engine {

// log Phi(u) and its first two derivatives for the hot loops of the
// likelihood, where it is evaluated for every row, quadrature node and item.
//
// On [kLow, kHigh) the function is a piecewise polynomial: in each cell of
// width kStep, the degree-7 interpolant of log Phi at the cell's Chebyshev
// points. Its value is within 2e-13 of log Phi, its derivative r within
// 1e-10 (tested); r comes from the same polynomial, so the gradient is the
// exact derivative of the value used, and c = r (u + r).
// Below kLow the accurate functions are called (rarely reached); from kHigh
// on, log Phi is taken as 0 (its true magnitude is below 1.2e-19 there).
class LogNormalCdfTable
{
public:
    static constexpr double kLow = -24.0;
    static constexpr double kHigh = 9.0;
    static constexpr double kStep = 0.125;
    static constexpr int kCells = 264; // (kHigh - kLow) / kStep
    static constexpr int kDegree = 7;

    // The table, built on first use; immutable afterwards and shared by threads.
    static const LogNormalCdfTable& Get();

    ENGINE_INLINE double Value(double u) const
    {
        if (u >= kHigh) {
            return 0.0;
        }
        if (!(u >= kLow)) { // NaN included: it goes through and comes out NaN
            return LogNormalCdf(u);
        }
        const int cell = static_cast<int>((u - kLow) * (1.0 / kStep));
        const double v = u - (kLow + cell * kStep);
        const double* p = m_coef[cell];
        return ((((((p[7] * v + p[6]) * v + p[5]) * v + p[4]) * v + p[3]) * v + p[2]) * v + p[1]) *
                   v +
               p[0];
    }

    // value = log Phi(u), hazard = its derivative r(u), slope = minus its
    // second derivative c(u).
    ENGINE_INLINE void Evaluate(double u, double& value, double& hazard, double& slope) const
    {
        if (u >= kHigh) {
            value = 0.0;
            hazard = 0.0;
            slope = 0.0;
            return;
        }
        if (!(u >= kLow)) {
            value = LogNormalCdf(u);
            hazard = NormalHazard(u);
            slope = NormalHazardSlope(u);
            return;
        }
        const int cell = static_cast<int>((u - kLow) * (1.0 / kStep));
        const double v = u - (kLow + cell * kStep);
        const double* p = m_coef[cell];
        const double* q = m_first[cell];
        // Two independent Horner chains, so that they overlap; c = r (u + r).
        value =
            ((((((p[7] * v + p[6]) * v + p[5]) * v + p[4]) * v + p[3]) * v + p[2]) * v + p[1]) * v +
            p[0];
        hazard = (((((q[6] * v + q[5]) * v + q[4]) * v + q[3]) * v + q[2]) * v + q[1]) * v + q[0];
        slope = hazard * (u + hazard);
    }

private:
    LogNormalCdfTable();

    alignas(64) double m_coef[kCells][kDegree + 1];
    alignas(64) double m_first[kCells][kDegree]; // the derivative's coefficients
};

} // namespace engine
