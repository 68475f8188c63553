#include "engine/GaussHermite.h"

#include "engine/QuadratureRule.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GaussHermiteTest, SmallRulesHaveTheirKnownNodesAndWeights)
{
    const GaussHermiteRule three = MakeGaussHermiteRule(3);
    EXPECT_NEAR(three.nodes[0], -std::sqrt(3.0), 1e-15);
    EXPECT_EQ(three.nodes[1], 0.0);
    EXPECT_NEAR(three.weights[0], 1.0 / 6.0, 1e-15);
    EXPECT_NEAR(three.weights[1], 2.0 / 3.0, 1e-15);
    const GaussHermiteRule five = MakeGaussHermiteRule(5);
    EXPECT_NEAR(five.nodes[4], 2.8569700138728056, 1e-14);
    EXPECT_NEAR(five.weights[2], 8.0 / 15.0, 1e-15);
    EXPECT_NEAR(MakeGaussHermiteRule(1).weights[0], 1.0, 1e-15);
}

// E Z^(2k) = (2k - 1)!!: a rule of n points is exact up to degree 2n - 1.
TEST(GaussHermiteTest, RulesAreExactForPolynomialsUpToTheirDegree)
{
    for (const int n : {2, 7, 15, 21, 41, 81}) {
        const GaussHermiteRule rule = MakeGaussHermiteRule(n);
        double moment = 1.0;
        for (int k = 0; 2 * k <= 2 * n - 1 && k <= 12; ++k) {
            double sum = 0.0;
            double odd = 0.0;
            for (int i = 0; i < n; ++i) {
                sum += rule.weights[static_cast<std::size_t>(i)] *
                       std::pow(rule.nodes[static_cast<std::size_t>(i)], 2 * k);
                odd += rule.weights[static_cast<std::size_t>(i)] *
                       std::pow(rule.nodes[static_cast<std::size_t>(i)], 2 * k + 1);
            }
            EXPECT_NEAR(sum, moment, 1e-12 * moment) << n << " " << k;
            EXPECT_NEAR(odd, 0.0, 1e-12 * moment) << n << " " << k;
            moment *= 2 * k + 1;
        }
    }
}

// Far out the weights underflow; their logarithms stay accurate, which the
// adaptive rule relies on once it divides the normal density out.
TEST(GaussHermiteTest, LogWeightsStayAccurateWhereWeightsUnderflow)
{
    const GaussHermiteRule rule = MakeGaussHermiteRule(400);
    double total = 0.0;
    for (const double w : rule.weights) {
        total += w;
    }
    EXPECT_NEAR(total, 1.0, 1e-13);
    EXPECT_EQ(rule.weights[0], 0.0);
    EXPECT_TRUE(std::isfinite(rule.logWeights[0]));
    // The outermost log weight, about -t^2/2 - log(sqrt(2 pi)) + log(spacing).
    const double t = rule.nodes[0];
    const double spacing = rule.nodes[1] - rule.nodes[0];
    EXPECT_NEAR(rule.logWeights[0], -0.5 * t * t - 0.9189385 + std::log(spacing), 2.0);
}

TEST(QuadratureRuleTest, ProductRuleEnumeratesEveryCombination)
{
    const QuadratureRule rule = MakeProductRule(3, 5);
    ASSERT_EQ(rule.size(), 125u);
    const GaussHermiteRule line = MakeGaussHermiteRule(5);
    // Node k = (i, j, l) with the last factor turning fastest.
    const std::size_t k = 2 * 25 + 4 * 5 + 1;
    EXPECT_EQ(rule.Node(k)[0], line.nodes[2]);
    EXPECT_EQ(rule.Node(k)[1], line.nodes[4]);
    EXPECT_EQ(rule.Node(k)[2], line.nodes[1]);
    EXPECT_NEAR(rule.logWeights[k], line.logWeights[2] + line.logWeights[4] + line.logWeights[1],
                1e-15);
    double total = 0.0;
    for (const double w : rule.logWeights) {
        total += std::exp(w);
    }
    EXPECT_NEAR(total, 1.0, 1e-14);
    const QuadratureRule none = MakeProductRule(0, 21);
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(none.logWeights[0], 0.0);
}

} // namespace
} // namespace engine
