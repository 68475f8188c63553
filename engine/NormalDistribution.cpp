#include "engine/NormalDistribution.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kLogSqrt2Pi = 0.91893853320467274178; // log sqrt(2 pi)
constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kPi = 3.14159265358979323846;

// Below this u, Phi(u) comes from the continued fraction of the Mills ratio,
// which erfc cannot follow much further before underflowing.
constexpr double kLowerTail = -8.0;

// Laplace's continued fraction for x > 0: returns t1 = x + 1/(x + 2/(x + ...))
// and t2 = x + 2/(x + 3/(x + ...)), so that Phi(-x) = phi(x) / t1 and
// r(-x) = t1, -x + r(-x) = 1 / t2. Sixty terms give full precision for x >= 8.
void MillsFraction(double x, double& t1, double& t2)
{
    double t = x;
    for (int k = 60; k >= 2; --k) {
        t = x + k / t;
    }
    t2 = t;
    t1 = x + 1.0 / t2;
}

} // namespace

double LogNormalCdf(double u)
{
    if (u < kLowerTail) {
        double t1 = 0.0;
        double t2 = 0.0;
        MillsFraction(-u, t1, t2);
        return -0.5 * u * u - kLogSqrt2Pi - std::log(t1);
    }
    if (u > 0.0) {
        return std::log1p(-0.5 * std::erfc(u * kSqrtHalf));
    }
    return std::log(0.5 * std::erfc(-u * kSqrtHalf));
}

double NormalCdf(double u)
{
    return 0.5 * std::erfc(-u * kSqrtHalf);
}

double NormalDensity(double u)
{
    return std::exp(-0.5 * u * u - kLogSqrt2Pi);
}

double NormalHazard(double u)
{
    if (u < kLowerTail) {
        double t1 = 0.0;
        double t2 = 0.0;
        MillsFraction(-u, t1, t2);
        return t1;
    }
    return std::exp(-0.5 * u * u - kLogSqrt2Pi - LogNormalCdf(u));
}

double NormalHazardSlope(double u)
{
    if (u < kLowerTail) {
        double t1 = 0.0;
        double t2 = 0.0;
        MillsFraction(-u, t1, t2);
        return t1 / t2; // r (u + r) without the cancellation of u + r
    }
    const double r = NormalHazard(u);
    return r * (u + r);
}

double NormalQuantile(double p)
{
    if (!(p > 0.0 && p < 1.0)) {
        return p <= 0.0 ? -INFINITY : INFINITY;
    }
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                               -2.759285104469687e+02, 1.383577518672690e+02,
                               -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                               -1.556989798598866e+02, 6.680131188771972e+01,
                               -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                               -2.400758277161838e+00, -2.549732539343734e+00,
                               4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    const double low = 0.02425;
    double x = 0.0;
    if (p < low) {
        const double q = std::sqrt(-2.0 * std::log(p));
        x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    } else if (p <= 1.0 - low) {
        const double q = p - 0.5;
        const double r = q * q;
        x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
            (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
    } else {
        const double q = std::sqrt(-2.0 * std::log1p(-p));
        x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
            ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
    }
    // One Halley step on Phi(x) - p.
    const double e = NormalCdf(x) - p;
    const double u = e * std::sqrt(2.0 * kPi) * std::exp(0.5 * x * x);
    return x - u / (1.0 + 0.5 * x * u);
}

double BivariateNormalCdf(double a, double b, double rho)
{
    rho = std::clamp(rho, -1.0, 1.0);
    if (rho == 1.0) {
        return NormalCdf(std::min(a, b));
    }
    if (rho == -1.0) {
        return std::max(0.0, NormalCdf(a) - NormalCdf(-b));
    }
    // Phi2(a, b; rho) = Phi(a) Phi(b) + 1/(2 pi) * integral over s from 0 to
    // asin(rho) of exp(-(a^2 - 2ab sin s + b^2) / (2 cos^2 s)) ds. The
    // integrand steepens towards |rho| = 1, so the range is cut into pieces.
    static const double x[] = {0.0765265211334973, 0.2277858511416451, 0.3737060887154195,
                               0.5108670019508271, 0.6360536807265150, 0.7463319064601508,
                               0.8391169718222188, 0.9122344282513259, 0.9639719272779138,
                               0.9931285991850949};
    static const double w[] = {0.1527533871307258, 0.1491729864726037, 0.1420961093183820,
                               0.1316886384491766, 0.1181945319615184, 0.1019301198172404,
                               0.0832767415767048, 0.0626720483341091, 0.0406014298003869,
                               0.0176140071391521};
    const double top = std::asin(rho);
    const int pieces = 8;
    double sum = 0.0;
    for (int piece = 0; piece < pieces; ++piece) {
        const double lo = top * piece / pieces;
        const double hi = top * (piece + 1) / pieces;
        const double mid = 0.5 * (lo + hi);
        const double half = 0.5 * (hi - lo);
        for (int i = 0; i < 10; ++i) {
            for (const double s : {mid - half * x[i], mid + half * x[i]}) {
                const double sn = std::sin(s);
                const double cs2 = 1.0 - sn * sn;
                sum += half * w[i] * std::exp(-(a * a - 2.0 * a * b * sn + b * b) / (2.0 * cs2));
            }
        }
    }
    return NormalCdf(a) * NormalCdf(b) + sum / (2.0 * kPi);
}

double ChiSquareUpperTail(double x, double df)
{
    if (x <= 0.0) {
        return 1.0;
    }
    const double a = 0.5 * df;
    const double z = 0.5 * x;
    const double logPrefix = a * std::log(z) - z - std::lgamma(a);
    if (z < a + 1.0) {
        // Series for the lower regularised gamma P(a, z).
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; n < 100000; ++n) {
            term *= z / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * 1e-16) {
                break;
            }
        }
        return std::max(0.0, 1.0 - sum * std::exp(logPrefix));
    }
    // Lentz's continued fraction for the upper regularised gamma Q(a, z).
    const double tiny = 1e-300;
    double bb = z + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / bb;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - a);
        bb += 2.0;
        d = an * d + bb;
        d = std::fabs(d) < tiny ? tiny : d;
        c = bb + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-16) {
            break;
        }
    }
    return std::exp(logPrefix) * h;
}

} // namespace engine
