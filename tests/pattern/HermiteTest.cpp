#include "pattern/Hermite.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace pattern {
namespace {

std::vector<double> Nodes(int nn, std::vector<double>* weights = nullptr)
{
    std::vector<double> x;
    std::vector<double> a;
    HERMIT(x, a, nn, 1.0E-8);
    if (weights != nullptr) {
        *weights = a;
    }
    return x;
}

// Reference nodes and weights of the 3- and 5-point rules for the standard
// normal: Abramowitz & Stegun, Handbook of Mathematical Functions, table
// 25.10 (abscissas times sqrt 2, weights divided by sqrt pi); the 3-point
// rule is also exact in closed form: +-sqrt 3 with weight 1/6, 0 with 2/3.
TEST(HermiteTest, RulesMatchPublishedNodesAndWeightsToSevenDecimals)
{
    struct Case
    {
        int nn;
        std::vector<double> nodes;
        std::vector<double> weights;
    };
    const std::vector<Case> cases = {
        {3, {-1.7320508, 0.0, 1.7320508}, {0.1666667, 0.6666667, 0.1666667}},
        {5,
         {-2.8569700, -1.3556262, 0.0, 1.3556262, 2.8569700},
         {0.0112574, 0.2220759, 0.5333333, 0.2220759, 0.0112574}},
    };
    for (const Case& c : cases) {
        std::vector<double> a;
        const std::vector<double> x = Nodes(c.nn, &a);
        ASSERT_EQ(x.size(), c.nodes.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_NEAR(x[i], c.nodes[i], 5.0E-8) << c.nn << " points, node " << i;
            EXPECT_NEAR(a[i], c.weights[i], 5.0E-8) << c.nn << " points, weight " << i;
        }
    }

    std::vector<double> a7;
    const std::vector<double> x7 = Nodes(7, &a7);
    EXPECT_NEAR(x7.front(), -3.7504397, 5.0E-8);
    EXPECT_NEAR(x7.back(), 3.7504397, 5.0E-8);
    EXPECT_NEAR(a7[3], 0.4571429, 5.0E-8);

    std::vector<double> a15;
    const std::vector<double> x15 = Nodes(15, &a15);
    EXPECT_NEAR(x15.front(), -6.3639479, 5.0E-8);
    EXPECT_NEAR(x15.back(), 6.3639479, 5.0E-8);
    EXPECT_NEAR(a15[7], 0.3182595, 5.0E-8);
}

// First principles: the nodes of the n-point rule for the standard normal are
// the roots of the probabilists' Hermite polynomial He_n (He_0 = 1, He_1 = x,
// He_k+1 = x He_k - k He_k-1); its weights are n! / (n He_n-1(x_i))^2; and
// the rule integrates x^k exactly for k < 2n, giving the normal moments
// (k-1)!! for even k and 0 for odd k.
TEST(HermiteTest, RulesAgreeWithAnIndependentConstruction)
{
    for (int nn : {1, 2, 3, 4, 5, 7, 15}) {
        std::vector<double> a;
        const std::vector<double> x = Nodes(nn, &a);

        double weightSum = 0.0;
        for (double w : a) {
            weightSum += w;
        }
        // The two square roots of pi used in the construction differ slightly.
        EXPECT_NEAR(weightSum, 1.0, 3.0E-8) << nn;

        long double factorial = 1.0L;
        for (int k = 2; k <= nn; ++k) {
            factorial *= k;
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            long double previous = 1.0L; // He_k-1
            long double current = x[i];  // He_k
            long double derivative = 1.0L;
            long double previousDerivative = 0.0L;
            for (int k = 1; k < nn; ++k) {
                const long double next = x[i] * current - k * previous;
                const long double nextDerivative =
                    current + x[i] * derivative - k * previousDerivative;
                previous = current;
                current = next;
                previousDerivative = derivative;
                derivative = nextDerivative;
            }
            const long double heN = current;
            const long double heNMinus1 = previous;
            // Distance to the true root by one Newton step.
            EXPECT_LT(std::fabs(static_cast<double>(heN / derivative)), 1.0E-9)
                << nn << " points, node " << i;
            const long double weight = factorial / ((nn * heNMinus1) * (nn * heNMinus1));
            // Weights are taken at the root estimate before the last Newton
            // correction, which limits them to about 1E-8.
            EXPECT_NEAR(a[i] / weightSum, static_cast<double>(weight), 1.0E-8)
                << nn << " points, weight " << i;
        }

        for (int k = 0; k < 2 * nn; ++k) {
            double expected = 0.0;
            if (k % 2 == 0) {
                expected = 1.0;
                for (int m = k - 1; m > 1; m -= 2) {
                    expected *= m;
                }
            }
            double moment = 0.0;
            double magnitude = 1.0; // odd moments cancel terms of this size
            for (std::size_t i = 0; i < x.size(); ++i) {
                moment += a[i] / weightSum * std::pow(x[i], k);
                magnitude += std::fabs(a[i] / weightSum * std::pow(x[i], k));
            }
            EXPECT_NEAR(moment, expected, 5.0E-8 * magnitude) << nn << " points, moment " << k;
        }
    }
}

TEST(HermiteTest, EveryRootConvergesInThreeOrFourNewtonSteps)
{
    for (int nn : {3, 5, 7, 15}) {
        std::vector<double> x;
        std::vector<double> a;
        std::vector<int> steps;
        HERMIT(x, a, nn, 1.0E-8, &steps);
        ASSERT_EQ(steps.size(), static_cast<std::size_t>((nn + 1) / 2));
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_GE(steps[i], 3) << nn << " points, root " << i;
            EXPECT_LE(steps[i], 4) << nn << " points, root " << i;
        }
    }
}

TEST(HermiteTest, NodesAscendSymmetricallyWithAZeroMiddleForOddCounts)
{
    for (int nn : {3, 5, 7, 15}) {
        std::vector<double> a;
        const std::vector<double> x = Nodes(nn, &a);
        for (std::size_t i = 0; i + 1 < x.size(); ++i) {
            EXPECT_LT(x[i], x[i + 1]);
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i], -x[x.size() - 1 - i]);
            EXPECT_EQ(a[i], a[a.size() - 1 - i]);
        }
        EXPECT_LT(std::fabs(x[x.size() / 2]), 1.0E-8);
    }
}

TEST(HermiteTest, HrecurEvaluatesTheScaledPolynomialItsDerivativeAndPredecessor)
{
    // H3 = x^3 - 1.5x, H3' = 3x^2 - 1.5, H2 = x^2 - 0.5 at x = 2.
    double pn = 0.0;
    double dpn = 0.0;
    double pn1 = 0.0;
    HRECUR(pn, dpn, pn1, 2.0, 3);
    EXPECT_EQ(pn, 5.0);
    EXPECT_EQ(dpn, 10.5);
    EXPECT_EQ(pn1, 3.5);

    HRECUR(pn, dpn, pn1, 2.0, 1);
    EXPECT_EQ(pn, 2.0);
    EXPECT_EQ(dpn, 1.0);
    EXPECT_EQ(pn1, 1.0);
}

TEST(HermiteTest, HrootConvergesQuicklyAndStopsAfterTenSteps)
{
    // The largest root of H3 = x^3 - 1.5x is sqrt(1.5).
    double xt = 1.3;
    double dpn = 0.0;
    double pn1 = 0.0;
    const int steps = HROOT(xt, 3, dpn, pn1, 1.0E-8);
    EXPECT_GE(steps, 3);
    EXPECT_LE(steps, 5);
    EXPECT_NEAR(xt, std::sqrt(1.5), 1.0E-15);
    EXPECT_NEAR(pn1, 1.0, 1.0E-8); // H2 at the root, evaluated before the last correction

    // A tolerance that can never be met: the estimate after ten steps is used.
    xt = 1.3;
    EXPECT_EQ(HROOT(xt, 3, dpn, pn1, -1.0), 10);
    EXPECT_NEAR(xt, std::sqrt(1.5), 1.0E-15);
}

// Reference values of the normal distribution function: the listed ones are
// those of the rational approximation (Abramowitz & Stegun 26.2.17) with its
// published constants; the independent check compares with the exact
// function 0.5 erfc(-z / sqrt 2). The published error bound is 7.5E-8; with
// 0.2316418 in place of the published 0.2316419 the largest error on [-8, 8]
// grows to about 1.004E-7.
TEST(HermiteTest, PhiMatchesListedValuesAndTheExactFunction)
{
    EXPECT_NEAR(PHI(0.0), 0.4999999994, 5.0E-11);
    EXPECT_LT(PHI(0.0), 0.5); // the z <= 0 branch
    EXPECT_NEAR(PHI(1.0), 0.8413447045, 5.0E-11);
    EXPECT_NEAR(PHI(-1.96), 0.0249978331, 5.0E-11);
    EXPECT_NEAR(PHI(-8.0), 6.2847E-16, 5.0E-20); // computed, not clamped
    EXPECT_EQ(PHI(-8.0000001), 1.0E-10);
    EXPECT_EQ(PHI(8.0000001), 0.999999999);
    EXPECT_EQ(PHI(8.0), 1.0 - PHI(-8.0));

    for (double z = -8.0; z <= 8.0; z += 0.01) {
        const double exact = 0.5 * std::erfc(-z / std::sqrt(2.0));
        EXPECT_NEAR(PHI(z), exact, 1.01E-7) << "z = " << z;
        EXPECT_GT(PHI(z), 0.0);
        EXPECT_LT(PHI(z), 1.0);
    }
}

// Independent values: the gamma function of the standard library; the
// polynomial for gamma(1+y) is Abramowitz & Stegun 6.1.36 with error below
// 3E-7.
TEST(HermiteTest, GammasIsExactForIntegersAndCloseForHalves)
{
    EXPECT_EQ(GAMMAS(1.0), 1.0);
    EXPECT_EQ(GAMMAS(2.0), 1.0);
    EXPECT_EQ(GAMMAS(5.0), 24.0);
    EXPECT_EQ(GAMMAS(15.0), 87178291200.0);
    EXPECT_NEAR(GAMMAS(0.5), std::tgamma(0.5), 6.0E-7);
    EXPECT_NEAR(GAMMAS(0.5), 1.7724, 1.0E-4);
    EXPECT_EQ(GAMMAS(2.5), 1.5 * (GAMMAS(0.5) * 0.5));
    EXPECT_NEAR(GAMMAS(2.5), std::tgamma(2.5), 1.0E-6);
    EXPECT_NEAR(GAMMAS(69.5) / std::tgamma(69.5), 1.0, 1.0E-6);
}

TEST(HermiteTest, OutOfRangeArgumentsAreReportedNotFatal)
{
    for (double x : {0.0, -1.0, 70.0, 100.0, std::nan("")}) {
        EXPECT_THROW(GAMMAS(x), std::domain_error) << x;
    }
    std::vector<double> x;
    std::vector<double> a;
    EXPECT_THROW(HERMIT(x, a, 0, 1.0E-8), std::domain_error);
    EXPECT_THROW(HERMIT(x, a, -3, 1.0E-8), std::domain_error);
}

} // namespace
} // namespace pattern
