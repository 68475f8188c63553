#include "project/PlotThinning.h"
#include "project/ProbitItemResponse.h"
#include "project/ScoreHistogram.h"
#include "project/StandardisedLoadings.h"
#include "project/WaldStatistics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(ProbitItemResponseTest, MatchesTheNormalDistributionOfR)
{
    // Reference values from R 4.2: pnorm(z) and
    // b^2 * dnorm(z)^2 / (pnorm(z) * pnorm(z, lower.tail = FALSE)), z = a + b t.
    const struct
    {
        double intercept, slope, theta, probability, information;
    } cases[] = {
        {0.5, 1.2, -1.0, 0.241963652223073, 0.765487610384493},
        {-0.3, 0.8, 2.0, 0.903199515414390, 0.214971656944934},
        {0.0, 0.0, 1.0, 0.5, 0.0},
        // Far in the tails, where 1 - pnorm(z) would have lost every digit.
        {2.0, 1.5, 4.0, 0.999999999999999, 9.23205448624706e-14},
        {-1.0, 2.0, -4.0, 1.12858840595384e-19, 3.74534220366977e-17},
    };
    for (const auto& c : cases) {
        const ItemResponse r = ProbitItemResponse(c.intercept, c.slope, c.theta);
        EXPECT_NEAR(r.probability / c.probability, 1.0, 1e-12) << c.intercept << " " << c.slope;
        if (c.information == 0.0) {
            EXPECT_EQ(r.information, 0.0);
        } else {
            EXPECT_NEAR(r.information / c.information, 1.0, 1e-9) << c.intercept << " " << c.slope;
        }
    }
    // Beyond where the product of the tails underflows the information is its limit.
    EXPECT_EQ(ProbitItemResponse(0.0, 40.0, 4.0).information, 0.0);
}

TEST(WaldStatisticsTest, MatchesTheNormalDistributionOfR)
{
    // R 4.2: 2 * pnorm(-abs(z)) and estimate -+ qnorm(0.975) * se.
    const struct
    {
        double estimate, se, z, p, lower, upper;
    } cases[] = {
        {-0.5, 0.2, -2.5, 0.0124193306515523, -0.891992796908011, -0.108007203091989},
        {0.8, 0.1, 8.0, 1.24419211485436e-15, 0.604003601545995, 0.995996398454005},
        {3.0, 0.1, 30.0, 9.81342785429637e-198, 2.804003601545995, 3.195996398454005},
    };
    for (const auto& c : cases) {
        const WaldStatistics w = ComputeWaldStatistics(c.estimate, c.se);
        EXPECT_NEAR(w.z, c.z, 1e-12);
        EXPECT_NEAR(w.p / c.p, 1.0, 1e-12) << c.z;
        EXPECT_NEAR(w.lower, c.lower, 1e-12);
        EXPECT_NEAR(w.upper, c.upper, 1e-12);
    }
    for (const double se : {0.0, -1.0, double(NAN)}) {
        const WaldStatistics w = ComputeWaldStatistics(1.0, se);
        EXPECT_TRUE(std::isnan(w.z) && std::isnan(w.p) && std::isnan(w.lower) &&
                    std::isnan(w.upper))
            << se;
    }
}

TEST(StandardisedLoadingsTest, DivideBySqrtOfOnePlusTheSquares)
{
    // 1 / sqrt(2), and 3 / sqrt(1 + 9 + 16) = 3 / sqrt(26).
    EXPECT_NEAR(StandardisedLoadings({1.0})[0], 0.707106781186548, 1e-15);
    const std::vector<double> two = StandardisedLoadings({3.0, -4.0});
    EXPECT_NEAR(two[0], 0.588348405414552, 1e-15);
    EXPECT_NEAR(two[1], -0.784464540552736, 1e-15);
    EXPECT_TRUE(StandardisedLoadings({}).empty());
}

TEST(ScoreHistogramTest, SturgesBinsOverTheRange)
{
    const struct
    {
        std::vector<double> values;
        double lower, width;
        std::vector<int> counts;
    } cases[] = {
        {{}, 0.0, 0.0, {}},
        {{NAN, NAN}, 0.0, 0.0, {}},
        {{2.0, 2.0, NAN}, 2.0, 0.0, {2}},
        // Seven values: ceil(log2 7) + 1 = 4 bins, held at 5; the largest in
        // the last bin, a value on an inner edge in the bin to its right.
        {{0.0, 1.0, 1.5, 2.0, 2.5, 5.0, NAN, 4.9}, 0.0, 1.0, {1, 2, 2, 0, 2}},
    };
    for (const auto& c : cases) {
        const Histogram h = ScoreHistogram(c.values);
        EXPECT_DOUBLE_EQ(h.lower, c.lower);
        EXPECT_NEAR(h.width, c.width, 1e-15);
        EXPECT_EQ(h.counts, c.counts);
    }
    // 1,000 values: ceil(log2 1000) + 1 = 11 bins.
    std::vector<double> many(1000);
    for (std::size_t i = 0; i < many.size(); ++i) {
        many[i] = static_cast<double>(i);
    }
    EXPECT_EQ(ScoreHistogram(many).counts.size(), 11u);
}

TEST(PlotThinningTest, KeepsTheFirstPointOfEachCellAndEveryPointOutside)
{
    const std::vector<PlotPoint> points = {
        {0.1, 0.1}, {0.2, 0.2}, // one cell of a 2 x 2 grid over [0, 1]²
        {0.9, 0.1}, {0.6, 0.4}, // another
        {1.0, 1.0},             // on the far edge: the last cell
        {2.0, 0.5},             // outside: kept
        {0.1, 0.9},
    };
    EXPECT_EQ(ThinPlotPoints(points, 0, 1, 0, 1, 2, 2), (std::vector<std::size_t>{0, 2, 4, 5, 6}));
    EXPECT_EQ(ThinPlotPoints(points, 0, 1, 0, 1, 1000, 1000).size(), points.size());
    // An empty range cannot be divided: nothing is thinned.
    EXPECT_EQ(ThinPlotPoints(points, 0, 0, 0, 1, 2, 2).size(), points.size());
}

} // namespace
} // namespace brevol
