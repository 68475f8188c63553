/*
 * Tests the marginal log-likelihood over latent factors on simulated data. The analytic gradient
 * and Hessian are checked against central differences on a fixed node placement. The zero-factor
 * case is checked against a direct sum of probit log-probabilities, and pattern probabilities
 * against the sum over a missing response and a total of one. When built with OpenMP, the results
 * with one and three threads must be bitwise equal. Evaluate takes flags that choose which
 * derivatives to compute; LastPlacement and EvaluateAt let later evaluations reuse the nodes of an
 * earlier one.
 */
#include "engine/MarginalLikelihood.h"

#include "SimulatedData.h"
#include "engine/NormalDistribution.h"

#include <Eigen/Eigenvalues>
#include <cmath>
#include <gtest/gtest.h>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace engine {
namespace {

// On a fixed placement of the nodes the log-likelihood is a smooth function
// whose derivatives the evaluation gives exactly: compare with central
// differences, for the gradient and every column of the Hessian.
TEST(MarginalLikelihoodTest, DerivativesMatchCentralDifferences)
{
    for (const int factors : {1, 2, 3}) {
        const test::Simulation s = test::Simulate(150, 5, factors, 2, 3, 0.1);
        const ModelShape shape(5, factors, 2);
        MarginalLikelihood likelihood(s.data, shape, MakeProductRule(factors, 9));
        const Eigen::VectorXd psi = shape.Pack(s.truth);
        const Evaluation at = likelihood.Evaluate(psi, kGradient | kHessian | kItemInformation);
        // The nodes' placement depends on psi. Reusing the placement found at psi keeps the
        // shifted evaluations on the same function, so the differences measure its derivatives
        // rather than a move of the nodes.
        const NodePlacement placement = likelihood.LastPlacement();
        const double h = 1e-5;
        for (int i = 0; i < shape.Count(); ++i) {
            Eigen::VectorXd up = psi;
            Eigen::VectorXd down = psi;
            up(i) += h;
            down(i) -= h;
            const Evaluation a = likelihood.EvaluateAt(up, kGradient, placement);
            const Evaluation b = likelihood.EvaluateAt(down, kGradient, placement);
            // Component i of the gradient against the difference of log-likelihoods.
            EXPECT_NEAR(at.gradient(i), (a.logLikelihood - b.logLikelihood) / (2 * h), 2e-6)
                << factors << " " << i;
            // Column i of the Hessian against the difference of the two gradients; the tolerance
            // is looser because it differences first derivatives.
            const Eigen::VectorXd column = (a.gradient - b.gradient) / (2 * h);
            EXPECT_LT((column - at.hessian.col(i)).cwiseAbs().maxCoeff(), 2e-5)
                << factors << " " << i;
        }
        EXPECT_LT((at.hessian - at.hessian.transpose()).cwiseAbs().maxCoeff(), 1e-9);
        // The EM information is the expected complete-data information: positive definite.
        for (const Eigen::MatrixXd& block : at.itemInformation) {
            // selfadjointView<Lower> reads only the lower triangle of each block; its smallest
            // eigenvalue must be positive.
            EXPECT_GT(block.selfadjointView<Eigen::Lower>().eigenvalues().minCoeff(), 0.0);
        }
    }
}

TEST(MarginalLikelihoodTest, WithoutFactorsTheItemsAreIndependentProbits)
{
    // No factors, three covariates and 20 percent missing responses, so the rule has a single node
    // and each item's probability factorises.
    const test::Simulation s = test::Simulate(80, 4, 0, 3, 5, 0.2);
    const ModelShape shape(4, 0, 3);
    MarginalLikelihood likelihood(s.data, shape, MakeProductRule(0, 1));
    double expected = 0.0;
    for (int g = 0; g < s.data.Distinct(); ++g) {
        for (int j = 0; j < 4; ++j) {
            const std::uint8_t y = s.data.Responses(g)[j];
            // Code 9 marks a missing response, which contributes nothing.
            if (y == 9) {
                continue;
            }
            double eta = 0.0;
            for (int c = 0; c < 3; ++c) {
                eta += s.data.Covariates(g)[c] * s.truth.beta(c, j);
            }
            // A 1 contributes log Phi(eta) and a 0 contributes log Phi(-eta), which is log(1 -
            // Phi(eta)).
            expected += LogNormalCdf(y == 1 ? eta : -eta);
        }
    }
    EXPECT_NEAR(likelihood.Evaluate(shape.Pack(s.truth), kValueOnly).logLikelihood, expected,
                1e-10);
}

// A missing response leaves its item out: P(1, 9, 0) = P(1, 0, 0) + P(1, 1, 0).
TEST(MarginalLikelihoodTest, AMissingResponseIsSummedOver)
{
    const test::Simulation s = test::Simulate(10, 3, 2, 1, 9);
    const ModelShape shape(3, 2, 1);
    MarginalLikelihood likelihood(s.data, shape, MakeProductRule(2, 21));
    const double one = 1.0;
    // Three patterns of three items flattened into one list, all with a single covariate equal to
    // 1.
    const std::vector<double> logP =
        likelihood.LogProbabilities({1, 9, 0, 1, 0, 0, 1, 1, 0}, &one, s.truth);
    EXPECT_NEAR(std::exp(logP[0]), std::exp(logP[1]) + std::exp(logP[2]), 1e-12);
    // All eight patterns of three items have probabilities summing to 1.
    std::vector<std::uint8_t> all;
    // Writes p's bits from high to low, so p = 6 gives the pattern 1, 1, 0.
    for (int p = 0; p < 8; ++p) {
        for (int j = 2; j >= 0; --j) {
            all.push_back(static_cast<std::uint8_t>((p >> j) & 1));
        }
    }
    double total = 0.0;
    for (const double value : likelihood.LogProbabilities(all, &one, s.truth)) {
        total += std::exp(value);
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
}

#ifdef _OPENMP
TEST(MarginalLikelihoodTest, ResultsDoNotDependOnTheNumberOfThreads)
{
    const test::Simulation s = test::Simulate(3000, 8, 2, 2, 4);
    const ModelShape shape(8, 2, 2);
    const Eigen::VectorXd psi = shape.Pack(s.truth);
    const int threads = omp_get_max_threads();
    // The thread count is read inside Evaluate or the constructor, so it is set before each
    // construction.
    omp_set_num_threads(1);
    MarginalLikelihood one(s.data, shape, MakeProductRule(2, 11));
    const Evaluation a = one.Evaluate(psi, kGradient | kHessian);
    omp_set_num_threads(3);
    MarginalLikelihood three(s.data, shape, MakeProductRule(2, 11));
    const Evaluation b = three.Evaluate(psi, kGradient | kHessian);
    // Restores the thread count so later tests run as before.
    omp_set_num_threads(threads);
    // Exact equality: the summation order must not depend on how rows are shared among threads.
    EXPECT_EQ(a.logLikelihood, b.logLikelihood);
    EXPECT_EQ(a.gradient, b.gradient);
    EXPECT_EQ(a.hessian, b.hessian);
}
#endif

} // namespace
} // namespace engine
