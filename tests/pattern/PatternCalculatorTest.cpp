/*
 * Tests PatternCalculator, which turns a PatternModel into one probability per pattern and
 * profile, and the QuadratureGrid of factor nodes it integrates over. MakeModel builds models
 * whose coef holds nItem values per row, one row per factor and then one per covariate. Its xval
 * lists every profile of the first covariate and then of the second, and its ipat holds nItem
 * responses per pattern. Results are read as prob[p * nProf + k] for pattern p and profile k. Fast
 * is checked bit for bit against Straightforward, and against sums to one, conditional subsets and
 * a closed-form integral.
 */
#include "pattern/PatternCalculator.h"

#include "pattern/Hermite.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace pattern {
namespace {

// A model with nItem items, nFac factors and two covariates, a constant (1 in
// every profile) and one that changes from profile to profile, with varied
// coefficients.
PatternModel MakeModel(int nItem, int nFac, int nProf, bool allPatterns = true)
{
    PatternModel m;
    m.nItem = nItem;
    m.nFac = nFac;
    m.nCov = 2;
    m.nProf = nProf;
    for (int r = 0; r < m.nRow(); ++r) {
        m.labels.push_back("ROW     ");
        for (int j = 0; j < nItem; ++j) {
            // Loading rows (r < nFac) get 0.6 added, which keeps them between 0.25 and 0.95;
            // covariate rows lie between -0.35 and 0.35.
            m.coef.push_back(0.35 * std::sin(1.3 * r + 0.7 * j + 0.2) + (r < nFac ? 0.6 : 0.0));
        }
    }
    for (int k = 0; k < nProf; ++k) {
        m.xval.push_back(1.0);
    }
    for (int k = 0; k < nProf; ++k) {
        // The second covariate runs -1.5, -1.0, -0.5 and so on, so each profile differs, while the
        // first stays at 1.
        m.xval.push_back(-1.5 + 0.5 * k);
    }
    // Without allPatterns only the first three patterns are kept: 000, 001 and 010 when nItem is
    // 3.
    const int nPat = allPatterns ? 1 << nItem : 3;
    m.nPat = nPat;
    for (int p = 0; p < nPat; ++p) {
        for (int j = 0; j < nItem; ++j) {
            // Item j takes bit nItem-1-j of p, so the first item is the high bit: p = 6 with three
            // items gives 1, 1, 0.
            m.ipat.push_back((p >> (nItem - 1 - j)) & 1);
        }
    }
    return m;
}

TEST(PatternCalculatorTest, PointsPerFactorShrinkAsFactorsAreAdded)
{
    // Nodes per factor fall from 15 to 7, 5, 3 and 3, so the point counts are 15, 7^2, 5^3, 3^4
    // and 3^5.
    const int expectedPoints[] = {15, 49, 125, 81, 243};
    for (int nFac = 1; nFac <= 5; ++nFac) {
        const QuadratureGrid grid(nFac);
        EXPECT_EQ(grid.Points(), expectedPoints[nFac - 1]) << nFac;
        double sum = 0.0;
        for (int q = 0; q < grid.Points(); ++q) {
            sum += grid.PointWeight(q);
        }
        EXPECT_NEAR(sum, 1.0, 4.0E-15) << nFac;
    }
    EXPECT_EQ(QuadratureGrid(1).Nodes().size(), 15u);
}

TEST(PatternCalculatorTest, GridIsEnumeratedLikeAnOdometerWithTheLastFactorFastest)
{
    const QuadratureGrid grid(3); // 5 nodes per factor
    const std::vector<double>& w = grid.Weights();
    std::vector<int> expected = {0, 0, 0};
    std::vector<double> products;
    for (int q = 0; q < grid.Points(); ++q) {
        double product = 1.0;
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(grid.Index(q, f), expected[static_cast<std::size_t>(f)]) << q;
            // Weights are multiplied from the first factor to the last, the order the exact
            // comparison of normalised products below relies on.
            product = w[static_cast<std::size_t>(expected[static_cast<std::size_t>(f)])] * product;
        }
        products.push_back(product);
        QuadratureGrid::Advance(expected, 5);
    }
    // Point weights are the products of the factors' weights, normalised.
    double sum = 0.0;
    for (double product : products) {
        sum += product;
    }
    for (int q = 0; q < grid.Points(); ++q) {
        EXPECT_EQ(grid.PointWeight(q), products[static_cast<std::size_t>(q)] / sum) << q;
    }
    EXPECT_EQ(expected, (std::vector<int>{0, 0, 0})); // wrapped back after the last point
    // Five nodes per factor make the point index a base-5 number: point 1 moves the last factor,
    // point 5 the middle one and point 25 the first.
    EXPECT_EQ(grid.Index(1, 2), 1);
    EXPECT_EQ(grid.Index(5, 1), 1);
    EXPECT_EQ(grid.Index(25, 0), 1);
}

TEST(PatternCalculatorTest, FastPathEqualsTheStraightforwardLoopBitForBit)
{
    for (int nFac = 1; nFac <= 5; ++nFac) {
        PatternModel m = MakeModel(4, nFac, 3);
        // Responses 2-9 count as ones; coefficients that push z past the clamps.
        m.ipat[5] = 7;
        m.coef[1] = 9.5;
        m.coef[2] = -12.0;
        const PatternCalculator calculator(m);
        const std::vector<double> slow = calculator.Straightforward();
        const std::vector<double> fast = calculator.Fast();
        ASSERT_EQ(slow.size(), fast.size());
        // memcmp compares the doubles' bits, so any difference in rounding between the two paths
        // fails the test.
        EXPECT_EQ(std::memcmp(slow.data(), fast.data(), slow.size() * sizeof(double)), 0)
            << nFac << " factors";
    }
}

TEST(PatternCalculatorTest, DigitsTwoToNineCountAsOneResponses)
{
    PatternModel m = MakeModel(3, 2, 2, false);
    m.nPat = 4;
    // Pattern 1 is pattern 0 with 2 and 9 in place of its ones, and pattern 3 is pattern 2 with 5
    // and 7.
    m.ipat = {1, 0, 1, //
              2, 0, 9, //
              0, 1, 1, //
              0, 5, 7};
    const std::vector<double> prob = PatternCalculator(m).Fast();
    for (int k = 0; k < m.nProf; ++k) {
        const auto at = [&](int p) { return prob[static_cast<std::size_t>(p * m.nProf + k)]; };
        EXPECT_EQ(at(1), at(0)) << "profile " << k;
        EXPECT_EQ(at(3), at(2)) << "profile " << k;
        EXPECT_NE(at(0), at(2)) << "profile " << k;
    }
}

TEST(PatternCalculatorTest, AllPatternsSumToOneInEveryProfile)
{
    for (int nFac : {1, 2, 4}) {
        const PatternModel m = MakeModel(5, nFac, 4);
        const std::vector<double> prob = PatternCalculator(m).Fast();
        for (int k = 0; k < m.nProf; ++k) {
            double sum = 0.0;
            for (int p = 0; p < m.nPat; ++p) {
                const double value = prob[static_cast<std::size_t>(p * m.nProf + k)];
                EXPECT_GT(value, 0.0);
                sum += value;
            }
            EXPECT_NEAR(sum, 1.0, 1.0E-14);
        }
    }
}

TEST(PatternCalculatorTest, ASubsetOfPatternsGetsConditionalProbabilities)
{
    const PatternModel all = MakeModel(3, 1, 1);
    const PatternModel subset = MakeModel(3, 1, 1, false); // patterns 000, 001, 010
    const std::vector<double> full = PatternCalculator(all).Fast();
    const std::vector<double> part = PatternCalculator(subset).Fast();
    // The subset's patterns are the first three of the full list, so each should equal its full
    // probability divided by their joint mass.
    const double mass = full[0] + full[1] + full[2];
    for (std::size_t p = 0; p < 3; ++p) {
        EXPECT_NEAR(part[p], full[p] / mass, 1.0E-15);
    }
}

// Independent check: for one item with loading a on a standard normal factor
// and intercept b, integrating PHI(b + a f) over f gives Phi(b / sqrt(1 + a^2))
// exactly; the rule and the approximation of PHI keep within 1E-6 of it.
TEST(PatternCalculatorTest, OneItemMatchesTheClosedFormOfTheNormalIntegral)
{
    for (int nFac : {1, 2, 4}) {
        for (double b : {-1.0, 0.3, 1.2}) {
            PatternModel m;
            m.nItem = 1;
            m.nFac = nFac;
            m.nCov = 1;
            m.nProf = 1;
            m.labels.assign(static_cast<std::size_t>(nFac + 1), "        ");
            double variance = 1.0;
            for (int f = 0; f < nFac; ++f) {
                // With two factors the loadings are 0.4 and 0.5, giving variance 1 + 0.16 + 0.25 =
                // 1.41.
                const double a = 0.8 / nFac + 0.1 * f;
                m.coef.push_back(a);
                variance += a * a;
            }
            m.coef.push_back(b);
            m.xval = {1.0};
            m.nPat = 2;
            // Pattern 1 is the one response, so prob[1] is compared with Phi(b / sqrt(variance)).
            m.ipat = {0, 1};
            const std::vector<double> prob = PatternCalculator(m).Fast();
            const double exact = 0.5 * std::erfc(-b / std::sqrt(variance) / std::sqrt(2.0));
            // Three points per factor integrate less exactly than fifteen.
            const double tolerance = nFac == 1 ? 1.0E-6 : 2.0E-3;
            EXPECT_NEAR(prob[1], exact, tolerance) << nFac << " factors, b = " << b;
            EXPECT_NEAR(prob[0], 1.0 - exact, tolerance);
        }
    }
}

TEST(PatternCalculatorTest, ClampsAtEightDifferFromThoseInsidePhi)
{
    // Below -8 the calculator gives 1E-11, while PHI itself gives 1E-10; above 8 both give
    // 0.999999999.
    EXPECT_EQ(PatternCalculator::OneProbability(-8.0000001), 1.0E-11);
    EXPECT_EQ(PatternCalculator::OneProbability(8.0000001), 0.999999999);
    // z of exactly -8 or 8 goes through PHI.
    EXPECT_EQ(PatternCalculator::OneProbability(-8.0), PHI(-8.0));
    EXPECT_EQ(PatternCalculator::OneProbability(8.0), PHI(8.0));
    EXPECT_LT(PatternCalculator::OneProbability(-8.0), 1.0E-15);
}

TEST(PatternCalculatorTest, WithoutCovariatesEveryProfileGetsTheSameProbabilities)
{
    PatternModel m = MakeModel(3, 2, 4);
    m.nCov = 0;
    // Dropping the covariates leaves only the nFac loading rows of coefficients and their two
    // labels.
    m.coef.resize(static_cast<std::size_t>(m.nFac * m.nItem));
    m.xval.clear();
    m.labels.resize(2);
    const std::vector<double> prob = PatternCalculator(m).Fast();
    for (int p = 0; p < m.nPat; ++p) {
        for (int k = 1; k < m.nProf; ++k) {
            EXPECT_EQ(prob[static_cast<std::size_t>(p * m.nProf + k)],
                      prob[static_cast<std::size_t>(p * m.nProf)]);
        }
    }
}

TEST(PatternCalculatorTest, NoPatternsOrNoProfilesGiveNoProbabilities)
{
    PatternModel noPatterns = MakeModel(2, 1, 3);
    noPatterns.nPat = 0;
    noPatterns.ipat.clear();
    EXPECT_TRUE(PatternCalculator(noPatterns).Fast().empty());
    EXPECT_TRUE(PatternCalculator(noPatterns).Straightforward().empty());

    PatternModel noProfiles = MakeModel(2, 1, 0);
    EXPECT_TRUE(PatternCalculator(noProfiles).Fast().empty());
}

} // namespace
} // namespace pattern
