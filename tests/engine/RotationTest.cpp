/*
 * Compares the engine's VARIMAX and OBLIMIN rotations with values computed independently, on a
 * fixed two-factor matrix and on standardised three-factor loadings from the engine's own fit.
 * Each case also checks what any rotation must keep: the reproduced loading products, unit factor
 * variances, and a fixed point when restarted from the returned transform. A second test shows
 * that factor order and signs do not depend on how the starting solution was turned. A last test
 * runs the whole path from input file through fitting to RotateSolution.
 */
#include "engine/Rotation.h"

#include "common/FileBytes.h"
#include "engine/EngineInput.h"
#include "engine/RotatedSolution.h"

#include <Eigen/Core>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Reference rotations from GPArotation (tests/data/engine/reference/rotation.R,
// its output in rotation_values.txt), ordered and turned by the same rule.
struct Case
{
    std::string name;
    Eigen::MatrixXd loadings; // before rotation, items x factors
    RotationMethod method;
    std::vector<double> expected;     // row by row
    // Left empty for VARIMAX, for which the test then expects zero correlations, as orthogonal
    // factors must have.
    std::vector<double> correlations; // above the diagonal, column by column
};

// values must hold at least rows × columns entries, since vector indexing here is unchecked.
Eigen::MatrixXd Rows(int rows, int columns, const std::vector<double>& values)
{
    Eigen::MatrixXd m(rows, columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            m(r, c) = values[static_cast<std::size_t>(r * columns + c)];
        }
    }
    return m;
}

std::vector<Case> Cases()
{
    // The first item has no loading on the second factor, the same zero pattern that lambda below
    // has.
    const Eigen::MatrixXd fixed2 =
        Rows(6, 2, {0.62, 0.00, 0.55, 0.21, 0.71, -0.35, 0.48, 0.44, 0.30, 0.52, 0.41, -0.18});
    // The engine's own unrotated loadings for three_factors.brv, standardised.
    Eigen::MatrixXd lambda(3, 9);
    // lambda is factors × items, 3 × 9, with zeros where the factor index exceeds the item index.
    // StandardisedLoadings yields the items × factors layout the cases use, 9 × 3, as the row-wise
    // reading of the expected values requires.
    lambda << 0.9995831505, 1.234926843, 0.9036118289, 0.3634641548, 0.2198903544, 0.1787233771,
        0.00150176956, -0.2173753205, 0.03704950727, //
        0, 0.3842853746, 0.3798006726, -0.5221471521, -0.4044423793, -0.1695708347, 0.9288536746,
        0.8535528725, 0.8839281266, //
        0, 0, 0.004474103581, 1.02137717, 0.704450448, 0.9368090587, 0.4097247615, 0.6164460118,
        0.5760122646;
    const Eigen::MatrixXd three = StandardisedLoadings(lambda);
    return {
        {"fixed2 varimax",
         fixed2,
         RotationMethod::Varimax,
         {0.53186675, 0.31861852, 0.36389810, 0.46279387, 0.78893851, 0.06462223, 0.18565144,
          0.62412622, -0.00987355, 0.60025204, 0.44422049, 0.05628641},
         {}},
        {"fixed2 oblimin",
         fixed2,
         RotationMethod::Oblimin,
         {0.50176186, 0.23036457, 0.29970604, 0.41396978, 0.81694040, -0.08555225, 0.08380210,
          0.61753823, -0.11726318, 0.63051119, 0.45644336, -0.02733137},
         {0.34418406}},
        {"three_factors varimax",
         three,
         RotationMethod::Varimax,
         {-0.09624797, 0.68763166,  0.13300588,  0.10176888, 0.78364794, 0.03725932,  0.14975259,
          0.68378614,  0.00321055,  -0.01331576, 0.08923708, 0.76377694, -0.03730026, 0.04370605,
          0.64131010,  0.19480635,  0.03018328,  0.66725216, 0.70325256, 0.10705909,  -0.03898736,
          0.72478662,  -0.06627154, 0.08018554,  0.71304251, 0.11048023, 0.08023471},
         {}},
        {"three_factors oblimin",
         three,
         RotationMethod::Oblimin,
         {-0.14146624, 0.69196279,  0.09148662,  0.05618322, 0.78512623, -0.01893368, 0.11154695,
          0.68383895,  -0.04834636, -0.04845787, 0.04068668, 0.76534953, -0.06520233, 0.00393001,
          0.64569865,  0.16826837,  -0.02351787, 0.66421409, 0.70352744, 0.07435198,  -0.07255041,
          0.73045394,  -0.10998344, 0.05860657,  0.70851522, 0.06945444, 0.04718623},
         {0.11549053, 0.08613956, 0.13771991}},
    };
}

TEST(RotationTest, AgreesWithAnIndependentComputationOfTheCriteria)
{
    // Tags each failure with the case name, since all four cases run inside one test.
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Rotation r = Rotate(c.loadings, c.method);
        EXPECT_TRUE(r.converged);
        const Eigen::MatrixXd expected = Rows(static_cast<int>(c.loadings.rows()),
                                              static_cast<int>(c.loadings.cols()), c.expected);
        EXPECT_LT((r.loadings - expected).cwiseAbs().maxCoeff(), 1e-4) << r.loadings;
        std::size_t k = 0;
        // k walks the reference list in the order it was written; for three factors that is (0,1),
        // (0,2), (1,2).
        for (Eigen::Index b = 0; b < r.correlations.cols(); ++b) {
            for (Eigen::Index a = 0; a < b; ++a) {
                const double correlation = c.correlations.empty() ? 0.0 : c.correlations[k++];
                EXPECT_NEAR(r.correlations(a, b), correlation, 1e-4);
            }
        }
        // A rotation explains what the factors explained before: L Phi L' = A A'.
        const Eigen::MatrixXd reproduced = r.loadings * r.correlations * r.loadings.transpose();
        EXPECT_LT((reproduced - c.loadings * c.loadings.transpose()).cwiseAbs().maxCoeff(), 1e-10);
        EXPECT_LT((r.correlations.diagonal().array() - 1.0).abs().maxCoeff(), 1e-12);
        // Continuing from the ordered transformation stays where it is.
        const Rotation again = RotateFrom(c.loadings, c.method, r.transform);
        // Starting at the solution, the iteration must stay within 1e-6 of it.
        EXPECT_LT((again.loadings - r.loadings).cwiseAbs().maxCoeff(), 1e-6);
    }
}

// The same loadings with the factors turned or swapped (another echelon
// solution) give the same rotated factors.
TEST(RotationTest, OrderAndSignDoNotDependOnTheStartingSolution)
{
    // Case 1 holds the fixed2 loadings. Negating its first column and swapping the two gives the
    // same factors in another order and sign.
    const Case c = Cases()[1];
    Eigen::MatrixXd turned = c.loadings;
    turned.col(0) *= -1.0;
    turned.col(0).swap(turned.col(1));
    for (const RotationMethod method : {RotationMethod::Varimax, RotationMethod::Oblimin}) {
        const Rotation first = Rotate(c.loadings, method);
        const Rotation second = Rotate(turned, method);
        EXPECT_LT((first.loadings - second.loadings).cwiseAbs().maxCoeff(), 1e-6);
        // These pin the normalisation: the first factor carries the larger sum of squared loadings
        // and the second column sums to a positive value.
        EXPECT_GT(first.loadings.col(0).squaredNorm(), first.loadings.col(1).squaredNorm());
        EXPECT_GT(first.loadings.col(1).sum(), 0.0);
    }
}

// End to end on the engine's own fit of two_factors.brv: the rotated
// loadings agree with GPArotation's rotation of the unrotated estimates, and
// every loading has a standard error.
TEST(RotationTest, RotatesTheFittedLoadingsWithStandardErrors)
{
    // ENGINE_TEST_DATA is a macro naming the test data directory. Each stage's ok flag is asserted
    // before its result is passed on.
    const EngineInputResult read = ReadEngineInput(
        brevol::test::ReadBytes(std::string(ENGINE_TEST_DATA) + "/two_factors.brv"), "t.brv");
    ASSERT_TRUE(read.ok) << read.message;
    const DataSetResult data = PrepareData(read.input);
    ASSERT_TRUE(data.ok) << data.message;
    const FitResult fit = FitModel(data.data);
    const std::vector<RotatedSolution> solutions = RotateSolution(data.data, fit);
    // Communalities are row sums of squared standardised loadings, which no rotation changes, so
    // they must match the unrotated squares to 1e-10.
    const Eigen::VectorXd squares =
        StandardisedLoadings(fit.estimates.lambda).rowwise().squaredNorm();
    ASSERT_EQ(solutions.size(), 2u);
    const Eigen::MatrixXd varimax =
        Rows(8, 2,
             {0.71989991, 0.12626475, 0.71299916, 0.18759606, 0.73629693, -0.08972192, 0.78834696,
              -0.01953594, 0.11680512, 0.65463601, 0.03955110, 0.70142582, 0.08509722, 0.81493344,
              -0.05357321, 0.66889522});
    const Eigen::MatrixXd oblimin =
        Rows(8, 2,
             {0.71616185, 0.08461166, 0.70560627, 0.14666571, 0.74538907, -0.13345568, 0.79356580,
              -0.06596551, 0.07877669, 0.65115751, -0.00163689, 0.70272928, 0.03744591, 0.81414736,
              -0.09332184, 0.67550304});
    // Solutions come one per method, VARIMAX first, then OBLIMIN.
    EXPECT_EQ(solutions[0].method, RotationMethod::Varimax);
    EXPECT_LT((solutions[0].loadings - varimax).cwiseAbs().maxCoeff(), 1e-4);
    EXPECT_LT((solutions[1].loadings - oblimin).cwiseAbs().maxCoeff(), 1e-4);
    EXPECT_NEAR(solutions[1].correlations(0, 1), 0.11677191, 1e-4);
    for (const RotatedSolution& s : solutions) {
        // A non-empty note fails the test and is printed.
        EXPECT_TRUE(s.note.empty()) << s.note;
        // Loadings of 0.05 to 0.8 from 800 rows: standard errors of a few hundredths.
        EXPECT_GT(s.standardErrors.minCoeff(), 0.02);
        EXPECT_LT(s.standardErrors.maxCoeff(), 0.08);
        EXPECT_LT((s.communalities - squares).cwiseAbs().maxCoeff(), 1e-10);
    }
}

} // namespace
} // namespace engine
