/*
 * Builds an nn-point Gauss-Hermite rule. HERMIT seeds each nonnegative root of the scaled Hermite
 * polynomial, and HROOT refines the root by Newton steps using HRECUR's three-term recurrence.
 * Each weight comes from the derivative and the next lower polynomial at its root. The roots are
 * mirrored to fill the negative half, and then the nodes and weights are rescaled for the standard
 * normal.
 */
#include "pattern/Hermite.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pattern {

namespace {

// gamma(1 + y) for 0 <= y <= 1 by a polynomial in y.
double GammaOfOnePlus(double y)
{
    constexpr double b1 = -0.5771916508674622;
    constexpr double b2 = 0.9882059097290039;
    constexpr double b3 = -0.8970569372177124;
    constexpr double b4 = 0.9182068705558777;
    constexpr double b5 = -0.7567040920257568;
    constexpr double b6 = 0.48219940066337585;
    constexpr double b7 = -0.19352781772613525;
    constexpr double b8 = 0.03586834296584129;
    return 1.0 +
           y * (b1 + y * (b2 + y * (b3 + y * (b4 + y * (b5 + y * (b6 + y * (b7 + y * b8)))))));
}

} // namespace

// Runs p_j = xt p_{j-1} - (j-1)/2 p_{j-2} from p_0 = 1 and p_1 = xt, carrying the derivative
// alongside. For nn = 2 this gives pn = xt*xt - 0.5, dpn = 2xt and pn1 = xt; for nn = 1 the loop
// is skipped, leaving xt, 1 and 1.
void HRECUR(double& pn, double& dpn, double& pn1, double xt, int nn)
{
    double p1 = 1.0;
    double p = xt;
    double dp1 = 0.0;
    double dp = 1.0;
    for (int j = 2; j <= nn; ++j) {
        const double fj = static_cast<double>(j);
        const double fj2 = (fj - 1.0) / 2.0;
        const double q = xt * p - fj2 * p1;
        const double dq = xt * dp + p - fj2 * dp1;
        p1 = p;
        p = q;
        dp1 = dp;
        dp = dq;
    }
    pn = p;
    dpn = dp;
    pn1 = p1;
}

int HROOT(double& xt, int nn, double& dpn, double& pn1, double eps)
{
    // Ten steps are plenty from the initial estimates HERMIT makes; a root
    // that has not met the tolerance by then is used as it is.
    constexpr int maxSteps = 10;
    int iter = 0;
    double pn = 0.0;
    double dp = 0.0;
    double d = 0.0;
    do {
        ++iter;
        HRECUR(pn, dp, pn1, xt, nn);
        d = pn / dp;
        xt = xt - d;
    } while (std::fabs(d) > eps && iter < maxSteps);
    dpn = dp;
    return iter;
}

void HERMIT(std::vector<double>& x, std::vector<double>& a, int nn, double eps,
            std::vector<int>* newtonSteps)
{
    if (nn < 1) {
        throw std::domain_error("a Gauss-Hermite rule needs at least one point, not " +
                                std::to_string(nn));
    }
    if (newtonSteps != nullptr) {
        newtonSteps->clear();
    }
    x.assign(static_cast<std::size_t>(nn), 0.0);
    a.assign(static_cast<std::size_t>(nn), 0.0);

    const double fn = static_cast<double>(nn);
    const int n1 = nn - 1;
    const int n2 = (nn + 1) / 2;
    const double cc = GAMMAS(fn) * 1.7724539041519165 / std::ldexp(1.0, n1);
    const double s = std::pow(2.0 * fn + 1.0, 0.16666999459266663);

    // 1-based access keeps the root-seeding formulas readable.
    auto X = [&x](int i) -> double& { return x[static_cast<std::size_t>(i - 1)]; };
    auto A = [&a](int i) -> double& { return a[static_cast<std::size_t>(i - 1)]; };

    double xt = 0.0;
    // Only the (nn+1)/2 largest roots are solved, largest first; their mirrors fill the other
    // half.
    for (int i = 1; i <= n2; ++i) {
        if (i == 1) {
            xt = s * s * s - 1.8557499647140503 / s;
        } else if (i == 2) {
            xt = xt - 1.1399999856948853 * std::pow(fn, 0.4259999990463257) / xt;
        } else if (i == 3) {
            xt = 1.8600000143051147 * xt - 0.8600000143051147 * X(1);
        } else if (i == 4) {
            xt = 1.909999966621399 * xt - 0.9100000262260437 * X(2);
        } else {
            // From the fifth root on, xt still holds the previous refined root, so the seed
            // extrapolates linearly as 2 X(i-1) - X(i-2).
            xt = 2.0 * xt - X(i - 2);
        }
        double dpn = 0.0;
        double pn1 = 0.0;
        const int steps = HROOT(xt, nn, dpn, pn1, eps);
        if (newtonSteps != nullptr) {
            newtonSteps->push_back(steps);
        }
        X(i) = xt;
        A(i) = cc / dpn / pn1;
        const int ni = nn - i + 1;
        // For odd nn, the middle root (i = n2) mirrors onto its own slot.
        X(ni) = -xt;
        A(ni) = A(i);
    }

    const double nodeScale = std::sqrt(2.0);
    const double weightScale = 1.0 / std::sqrt(3.141592654);
    for (int i = 1; i <= nn; ++i) {
        // Negating turns the descending roots into ascending nodes. With nn = 2, the roots
        // ±sqrt(0.5) become the nodes -1 and 1, each with a weight of about 0.5.
        X(i) = -nodeScale * X(i);
        A(i) = weightScale * A(i);
    }
}

double GAMMAS(double x)
{
    double z = x;
    // Written as a negation so that NaN is refused too.
    if (!(z > 0.0 && z < 70.0)) {
        throw std::domain_error("the gamma function is evaluated only between 0 and 70, not at " +
                                std::to_string(x));
    }
    if (z < 1.0) {
        return GammaOfOnePlus(z) / z;
    }
    if (z == 1.0) {
        return 1.0;
    }
    // Steps down by one and multiplies in each new z until z falls in (0, 1) or lands on 1:
    // GAMMAS(3.5) = 2.5 * 1.5 * gamma(1.5), and GAMMAS(4) = 3 * 2.
    double prod = 1.0;
    for (;;) {
        z = z - 1.0;
        if (z < 1.0) {
            return GammaOfOnePlus(z) * prod;
        }
        if (z == 1.0) {
            return prod;
        }
        prod = prod * z;
    }
}

double PHI(double z)
{
    if (z < -8.0) {
        return 1.0E-10;
    }
    if (z > 8.0) {
        return 0.999999999;
    }
    const double d = std::exp(-(z * z) / 2.0) / 2.506628275;
    const double t = 1.0 / (1.0 + 0.2316418 * std::fabs(z));
    double p =
        ((((1.330274429 * t - 1.821255978) * t + 1.781477937) * t - 0.356563782) * t + 0.31938153) *
        t;
    p = p * d;
    // p approximates the tail beyond |z|, so it is the result for z <= 0, and its complement is
    // the result above 0.
    if (z <= 0.0) {
        return p;
    }
    return 1.0 - p;
}

} // namespace pattern
