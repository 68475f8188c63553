#include "SimulatedData.h"
#include "engine/MarginalLikelihood.h"
#include "engine/StartValues.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

// The integration method against a much finer grid, for one to five
// factors: the grid the fit starts with on many distinct rows (chosen by
// the number of rows for accuracy alone) must give the log-likelihood within kIntegrationTolerance
// (5e-4; the aim is 1e-3 against exact integration) at the start values, halfway to the true
// coefficients and at them, and the reference grid must itself have
// settled (a grid four points coarser agrees with it to 1e-4).
TEST(IntegrationAccuracyTest, StartingGridAgreesWithAMuchFinerOne)
{
    struct Case
    {
        int factors;
        int rows;
        int items;
        int referencePoints;
    };
    const Case cases[] = {
        {1, 2000, 20, 81}, {2, 500, 20, 41}, {3, 200, 12, 21}, {4, 60, 10, 17}, {5, 20, 10, 13},
    };
    for (const Case& c : cases) {
        const test::Simulation s = test::Simulate(c.rows, c.items, c.factors, 2, 17);
        const ModelShape shape(c.items, c.factors, 2);
        const int points = AccuratePointsPerFactor(c.factors, c.rows);
        MarginalLikelihood used(s.data, shape, MakeProductRule(c.factors, points));
        MarginalLikelihood reference(s.data, shape, MakeProductRule(c.factors, c.referencePoints));
        const Eigen::VectorXd truth = shape.Pack(s.truth);
        const Eigen::VectorXd start = shape.Pack(StartingValues(s.data));
        const Eigen::VectorXd halfway = 0.5 * (truth + start);
        double worst = 0.0;
        for (const Eigen::VectorXd& psi : {start, halfway, truth}) {
            const double error = used.Evaluate(psi, kValueOnly).logLikelihood -
                                 reference.Evaluate(psi, kValueOnly).logLikelihood;
            EXPECT_LT(std::fabs(error), kIntegrationTolerance) << c.factors;
            worst = std::max(worst, std::fabs(error));
        }
        MarginalLikelihood coarser(s.data, shape,
                                   MakeProductRule(c.factors, c.referencePoints - 4));
        const double settled = coarser.Evaluate(truth, kValueOnly).logLikelihood -
                               reference.Evaluate(truth, kValueOnly).logLikelihood;
        EXPECT_LT(std::fabs(settled), 1e-4) << c.factors;
        std::printf("  %d factor(s), %d rows x %d items: %d points per factor, largest "
                    "|log L error| %.1e against %d points (which %d points match to %.1e)\n",
                    c.factors, c.rows, c.items, points, worst, c.referencePoints,
                    c.referencePoints - 4, std::fabs(settled));
    }
}

// From four factors the fit reports log L on a sparse grid: at the sizes
// of the start-values case above, the grid chosen for the rows must agree
// with the product rule of many points (itself settled to 1e-4 above) to
// 1e-3 at the start values, halfway and at the true coefficients; at four
// factors so must the grid chosen for ten times the rows, with ten times
// less error per row, on a tenth of the rows.
TEST(IntegrationAccuracyTest, SparseGridAgreesWithAMuchFinerProductRule)
{
    struct Case
    {
        int factors;
        int rows;
        int referencePoints;
    };
    for (const Case& c : {Case{4, 60, 17}, Case{5, 20, 13}}) {
        const test::Simulation s = test::Simulate(c.rows, 10, c.factors, 2, 17);
        const ModelShape shape(10, c.factors, 2);
        const QuadratureRule referenceRule = MakeProductRule(c.factors, c.referencePoints);
        MarginalLikelihood reference(s.data, shape, referenceRule);
        const Eigen::VectorXd truth = shape.Pack(s.truth);
        const Eigen::VectorXd start = shape.Pack(StartingValues(s.data));
        const Eigen::VectorXd halfway = 0.5 * (truth + start);
        const std::vector<int> sizes =
            c.factors == 4 ? std::vector<int>{c.rows, 10 * c.rows} : std::vector<int>{c.rows};
        for (const int rows : sizes) {
            const int points = SparseAccuratePointsPerFactor(c.factors, rows);
            const QuadratureRule rule = MakeRule(c.factors, points);
            MarginalLikelihood used(s.data, shape, rule);
            double worst = 0.0;
            for (const Eigen::VectorXd& psi : {start, halfway, truth}) {
                const double error = used.Evaluate(psi, kValueOnly).logLikelihood -
                                     reference.Evaluate(psi, kValueOnly).logLikelihood;
                worst = std::max(worst, std::fabs(error) * rows / c.rows);
            }
            EXPECT_LT(worst, 2.0 * kIntegrationTolerance) << c.factors << " " << rows;
            std::printf("  %d factors, sparse grid for %d rows: %d points per factor, %zu "
                        "nodes; |log L error| scaled to %d rows %.1e against %d points "
                        "per factor (%zu nodes)\n",
                        c.factors, rows, points, rule.size(), rows, worst, c.referencePoints,
                        referenceRule.size());
        }
    }
}

// More rows need more points for the same accuracy; few distinct rows get
// a finer grid while it costs little.
TEST(IntegrationAccuracyTest, TheGridGrowsWithTheRows)
{
    EXPECT_EQ(AccuratePointsPerFactor(1, 1000), 21);
    EXPECT_EQ(AccuratePointsPerFactor(2, 1000), 13);
    EXPECT_EQ(AccuratePointsPerFactor(2, 5000), 15);
    EXPECT_EQ(AccuratePointsPerFactor(2, 100000), 19);
    EXPECT_EQ(AccuratePointsPerFactor(3, 300), 13);
    EXPECT_EQ(AccuratePointsPerFactor(5, 1e6), 9); // the ceiling: the check refines further
    EXPECT_EQ(AccuratePointsPerFactor(0, 1e6), 1);
    EXPECT_EQ(StartingPointsPerFactor(2, 5000, 5000, 20), 15); // the benchmark
    EXPECT_EQ(StartingPointsPerFactor(2, 1000, 32, 5), 31);    // LSAT7
    EXPECT_EQ(StartingPointsPerFactor(1, 1000, 32, 5), 41);
    EXPECT_EQ(StartingPointsPerFactor(5, 1000, 1000, 20), 5);
}

} // namespace
} // namespace engine
