/*
 * Builds, once per process, the coefficient table behind LogNormalCdfTable's inline evaluators.
 * For each cell it interpolates log Phi at eight Chebyshev points by Gauss-Jordan elimination in
 * long double. It keeps the coefficients in powers of the offset from the cell's left edge and
 * derives the derivative's coefficients from them.
 */
#include "engine/LogNormalCdfTable.h"

#include <cmath>
#include <utility>

namespace engine {

const LogNormalCdfTable& LogNormalCdfTable::Get()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const LogNormalCdfTable table;
    return table;
}

LogNormalCdfTable::LogNormalCdfTable()
{
    constexpr int n = kDegree + 1;
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int cell = 0; cell < kCells; ++cell) {
        const double left = kLow + cell * kStep;
        // Interpolate at the Chebyshev points of the cell, solving the
        // Vandermonde system in the local variable v = u - left in extended
        // precision; v < kStep keeps the system well conditioned.
        long double a[n][n + 1];
        for (int i = 0; i < n; ++i) {
            const long double v = (1.0L - std::cos(pi * (i + 0.5L) / n)) / 2.0L * kStep;
            long double power = 1.0L;
            for (int k = 0; k < n; ++k) {
                a[i][k] = power;
                power *= v;
            }
            a[i][n] = LogNormalCdf(left + static_cast<double>(v));
        }
        // Gauss-Jordan with partial pivoting: each column is cleared above and below its pivot,
        // leaving a diagonal system.
        for (int k = 0; k < n; ++k) {
            int pivot = k;
            for (int i = k + 1; i < n; ++i) {
                if (std::fabs(a[i][k]) > std::fabs(a[pivot][k])) {
                    pivot = i;
                }
            }
            for (int m = 0; m <= n; ++m) {
                std::swap(a[k][m], a[pivot][m]);
            }
            for (int i = 0; i < n; ++i) {
                if (i != k) {
                    const long double factor = a[i][k] / a[k][k];
                    for (int m = k; m <= n; ++m) {
                        a[i][m] -= factor * a[k][m];
                    }
                }
            }
        }
        long double c[n];
        for (int k = 0; k < n; ++k) {
            c[k] = a[k][n] / a[k][k];
            m_coef[cell][k] = static_cast<double>(c[k]);
        }
        for (int k = 0; k + 1 < n; ++k) {
            // Differentiating sum c_k v^k gives sum (k+1) c_{k+1} v^k, so the hazard is the exact
            // derivative of the tabulated value.
            m_first[cell][k] = static_cast<double>((k + 1) * c[k + 1]);
        }
    }
}

} // namespace engine
