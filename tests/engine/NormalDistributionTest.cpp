/*
 * Checks the normal and chi-square helpers against fixed reference numbers and against numerical
 * derivatives and integrals. It covers the log CDF deep in both tails, the hazard and its slope as
 * first and minus second derivatives of the log CDF, the quantile as inverse of the CDF, the
 * bivariate CDF against a one-dimensional sum, and the chi-square upper tail. It also checks that
 * the tabulated log CDF agrees with the accurate functions over a dense grid.
 */
#include "engine/NormalDistribution.h"

#include "engine/LogNormalCdfTable.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Reference values from R 4.2: pnorm(u, log.p = TRUE), qnorm, pchisq.
TEST(NormalDistributionTest, LogCdfIsAccurateInBothTails)
{
    struct Case
    {
        double u;
        double logCdf;
    };
    const Case cases[] = {
        {0.0, -6.9314718055994529e-01},   {-1.96, -3.6889636517296385e+00},
        {-10.0, -5.3231285150512470e+01}, {-37.0, -6.8903058557689064e+02},
        {-40.0, -8.0460844201375380e+02}, {-100.0, -5.0055242086942053e+03},
        {5.0, -2.8665161296376358e-07},   {10.0, -7.6198530241605269e-24},
    };
    for (const Case& c : cases) {
        // The tolerance is relative: at u = -100 it is about 2e-11, and at u = 10 it is about
        // 3e-38.
        EXPECT_NEAR(LogNormalCdf(c.u), c.logCdf, 4e-15 * std::fabs(c.logCdf)) << c.u;
    }
}

TEST(NormalDistributionTest, HazardAndSlopeAreTheDerivativesOfTheLogCdf)
{
    for (double u = -60.0; u <= 12.0; u += 0.37) {
        // The step grows with |u| above 1, so the difference quotient keeps similar relative
        // rounding error.
        const double h = 1e-5 * std::max(1.0, std::fabs(u));
        const double numeric = (LogNormalCdf(u + h) - LogNormalCdf(u - h)) / (2.0 * h);
        EXPECT_NEAR(NormalHazard(u), numeric, 1e-7 * std::max(1.0, std::fabs(u))) << u;
        const double second = (NormalHazard(u + h) - NormalHazard(u - h)) / (2.0 * h);
        // The hazard's slope is minus its derivative and must lie strictly between 0 and 1 at
        // every tested u.
        EXPECT_NEAR(NormalHazardSlope(u), -second, 1e-6) << u;
        EXPECT_GT(NormalHazardSlope(u), 0.0) << u;
        EXPECT_LT(NormalHazardSlope(u), 1.0) << u;
    }
}

TEST(NormalDistributionTest, QuantileInvertsTheCdf)
{
    EXPECT_NEAR(NormalQuantile(1e-10), -6.3613409024040557, 1e-13);
    EXPECT_NEAR(NormalQuantile(0.025), -1.9599639845400538, 1e-14);
    EXPECT_EQ(NormalQuantile(0.5), 0.0);
    EXPECT_NEAR(NormalQuantile(0.9), 1.2815515655446008, 1e-14);
    // 73 probabilities from 0.001 upwards; the round trip must hold to 1e-15 absolute.
    for (double p = 0.001; p < 1.0; p += 0.0137) {
        EXPECT_NEAR(NormalCdf(NormalQuantile(p)), p, 1e-15) << p;
    }
}

TEST(NormalDistributionTest, BivariateCdfMatchesOneDimensionalIntegration)
{
    // Phi2(a, b; rho) = integral to a of phi(x) Phi((b - rho x) / sqrt(1 - rho^2)) dx.
    auto reference = [](double a, double b, double rho) {
        // A midpoint sum from -12, where the density is negligible, up to a; the last step is
        // shortened to end at a.
        const double step = 1e-3;
        double sum = 0.0;
        for (double x = -12.0; x < a; x += step) {
            const double mid = std::min(x + step / 2, a);
            const double width = std::min(step, a - x);
            sum +=
                width * NormalDensity(mid) * NormalCdf((b - rho * mid) / std::sqrt(1 - rho * rho));
        }
        return sum;
    };
    for (const double rho : {-0.95, -0.5, 0.0, 0.3, 0.8, 0.95, 0.99}) {
        for (const double a : {-1.5, 0.0, 0.7}) {
            for (const double b : {-0.4, 1.2}) {
                EXPECT_NEAR(BivariateNormalCdf(a, b, rho), reference(a, b, rho), 2e-7)
                    << a << " " << b << " " << rho;
            }
        }
    }
    // With rho = 0 the CDF factorises; with rho = 1 it becomes Phi(min(a, b)), here Phi(-0.2).
    EXPECT_DOUBLE_EQ(BivariateNormalCdf(0.3, -0.2, 0.0), NormalCdf(0.3) * NormalCdf(-0.2));
    EXPECT_DOUBLE_EQ(BivariateNormalCdf(0.3, -0.2, 1.0), NormalCdf(-0.2));
}

TEST(NormalDistributionTest, ChiSquareUpperTail)
{
    EXPECT_NEAR(ChiSquareUpperTail(3.841458820694124, 1), 0.05, 1e-14);
    EXPECT_NEAR(ChiSquareUpperTail(21.2931, 21), 0.441173869546354513, 1e-12);
    EXPECT_NEAR(ChiSquareUpperTail(100.0, 120), 0.907734948041066914, 1e-12);
    EXPECT_NEAR(ChiSquareUpperTail(0.5, 3), 0.918891411654675916, 1e-12);
    // At zero the whole distribution lies above, so the tail is exactly 1.
    EXPECT_EQ(ChiSquareUpperTail(0.0, 5), 1.0);
}

TEST(LogNormalCdfTableTest, AgreesWithTheAccurateFunctionsEverywhere)
{
    const LogNormalCdfTable& table = LogNormalCdfTable::Get();
    double worstValue = 0.0;
    double worstHazard = 0.0;
    double worstSlope = 0.0;
    // About 54000 points over [-30, 12); each error is the largest over all of them.
    for (double u = -30.0; u < 12.0; u += 7.77e-4) {
        double value = 0.0;
        double hazard = 0.0;
        double slope = 0.0;
        table.Evaluate(u, value, hazard, slope);
        // Value must give exactly the value that Evaluate returns.
        EXPECT_EQ(value, table.Value(u));
        worstValue = std::max(worstValue, std::fabs(value - LogNormalCdf(u)));
        worstHazard = std::max(worstHazard, std::fabs(hazard - NormalHazard(u)));
        worstSlope = std::max(worstSlope, std::fabs(slope - NormalHazardSlope(u)));
    }
    EXPECT_LT(worstValue, 2e-13);
    EXPECT_LT(worstHazard, 1e-10);
    EXPECT_LT(worstSlope, 3e-9);
}

} // namespace
} // namespace engine
