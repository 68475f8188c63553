#include "engine/ModelFit.h"

#include "SimulatedData.h"
#include "common/FileBytes.h"
#include "engine/NormalDistribution.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

const std::string kData = ENGINE_TEST_DATA;

EngineInput ReadInput(const std::string& name)
{
    const EngineInputResult read =
        ReadEngineInput(brevol::test::ReadBytes(kData + "/" + name), name);
    EXPECT_TRUE(read.ok) << read.message;
    return read.input;
}

DataSet Prepare(const EngineInput& input)
{
    const DataSetResult prepared = PrepareData(input);
    EXPECT_TRUE(prepared.ok) << prepared.message;
    return prepared.data;
}

// Reference values: tests/engine/reference/reference.R (lavaan's MML
// polished by direct maximisation in R with brute-force integration).
struct Reference
{
    double logLikelihood;
    std::vector<double> loadings; // by factor, then item
    std::vector<double> constants;
    std::vector<double> errors; // loadings (free ones, factor by factor), then constants
};

void ExpectMatches(const FitResult& fit, const Reference& reference, int factors,
                   double estimateTolerance, double errorTolerance)
{
    ASSERT_TRUE(fit.converged) << fit.stopReason;
    EXPECT_NEAR(fit.logLikelihood, reference.logLikelihood, 2e-6);
    const ModelShape shape(5, factors, 1);
    std::size_t next = 0;
    std::vector<double> errors;
    for (int f = 0; f < factors; ++f) {
        for (int j = 0; j < 5; ++j) {
            EXPECT_NEAR(fit.estimates.lambda(f, j), reference.loadings[next++], estimateTolerance)
                << "loading " << f << " " << j;
            if (j >= f) {
                errors.push_back(fit.standardErrors(shape.Offset(j) + 1 + f));
            }
        }
    }
    for (int j = 0; j < 5; ++j) {
        EXPECT_NEAR(fit.estimates.beta(0, j), reference.constants[static_cast<std::size_t>(j)],
                    estimateTolerance)
            << "constant " << j;
    }
    for (int j = 0; j < 5; ++j) {
        errors.push_back(fit.standardErrors(shape.Offset(j)));
    }
    ASSERT_EQ(errors.size(), reference.errors.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_NEAR(errors[i], reference.errors[i], errorTolerance * reference.errors[i])
            << "standard error " << i;
    }
}

TEST(ModelFitTest, Lsat6OneFactor)
{
    const FitResult fit = FitModel(Prepare(ReadInput("lsat6.brv")));
    ExpectMatches(fit,
                  {-2466.685093,
                   {0.41689, 0.43332, 0.53725, 0.40440, 0.35874},
                   {1.55196, 0.59993, 0.15118, 0.77225, 1.19665},
                   {0.13646, 0.11002, 0.13451, 0.10819, 0.11637, 0.09570, 0.05114, 0.04589, 0.05450,
                    0.06796}},
                  1, 2e-5, 1e-3);
    EXPECT_FALSE(fit.robust);
}

TEST(ModelFitTest, Lsat7OneFactor)
{
    ExpectMatches(FitModel(Prepare(ReadInput("lsat7.brv"))),
                  {-2658.785088,
                   {0.56005, 0.64775, 0.98596, 0.46233, 0.41145},
                   {1.08433, 0.48523, 1.04621, 0.29560, 1.08877},
                   {0.10086, 0.09730, 0.18246, 0.07899, 0.08528, 0.06887, 0.05277, 0.11121, 0.04497,
                    0.05967}},
                  1, 2e-5, 1e-3);
}

// Two factors on five items: a flat likelihood (the first item's loading
// has a standard error above 2), where too coarse an integration leads to
// another point and standard errors some percent off.
TEST(ModelFitTest, Lsat7TwoFactors)
{
    EngineInput input = ReadInput("lsat7.brv");
    input.factors = 2;
    input.factorNames = {"F1", "F2"};
    ExpectMatches(
        FitModel(Prepare(input)),
        {-2653.561495,
         {1.45349, 0.32520, 0.65872, 0.39104, 0.36973, 0.0, 0.50619, 1.46372, 0.21965, 0.18782},
         {1.66824, 0.47533, 1.40924, 0.29393, 1.08983},
         {2.27176, 0.17497, 0.68990, 0.21797, 0.19213, 0.26927, 1.35591, 0.21258, 0.18695, 1.77096,
          0.05980, 0.94017, 0.04549, 0.06583}},
        2, 2e-4, 1e-3);
}

TEST(ModelFitTest, RelativeFrequenciesGiveTheEstimatesOfTheRows)
{
    const FitResult rows = FitModel(Prepare(ReadInput("lsat6.brv")));
    const DataSet frequencies = Prepare(ReadInput("lsat6_frequencies.brv"));
    EXPECT_EQ(frequencies.weightKind, 2);
    EXPECT_EQ(frequencies.rowsUsed, 30); // two patterns have frequency 0
    const FitResult fit = FitModel(frequencies);
    ASSERT_TRUE(fit.converged);
    EXPECT_LT((fit.parameters - rows.parameters).cwiseAbs().maxCoeff(), 1e-6);
    // The weights sum to the 30 rows used, the counts to 1000.
    EXPECT_NEAR(fit.logLikelihood, rows.logLikelihood * 30.0 / 1000.0, 1e-6);
    EXPECT_FALSE(fit.robust);
}

// LSAT6 with a response missing in every seventh row.
TEST(ModelFitTest, MissingResponses)
{
    EngineInput input = ReadInput("lsat6.brv");
    for (int i = 7; i <= 1000; i += 7) {
        input.responses[static_cast<std::size_t>((i - 1) * 5 + (i / 7) % 5)] = 9;
    }
    const DataSet data = Prepare(input);
    EXPECT_TRUE(data.anyMissing);
    ExpectMatches(FitModel(data),
                  {-2398.245044,
                   {0.42237, 0.43700, 0.52316, 0.41286, 0.37386},
                   {1.55425, 0.60227, 0.15055, 0.77233, 1.19958},
                   {0.14027, 0.11361, 0.13245, 0.11240, 0.12053, 0.09857, 0.05224, 0.04622, 0.05599,
                    0.07073}},
                  1, 2e-5, 2e-3);
}

// LSAT6 with sampling weights 1/4, 2/4, 3/4, 1 in turn: the estimates of the
// weighted likelihood, and the sandwich standard errors.
TEST(ModelFitTest, SamplingWeightsUseTheSandwichForm)
{
    EngineInput input = ReadInput("lsat6.brv");
    input.weightKind = 1;
    for (int i = 1; i <= 1000; ++i) {
        input.weights[static_cast<std::size_t>(i - 1)] = (1 + i % 4) / 4.0;
    }
    const FitResult fit = FitModel(Prepare(input));
    EXPECT_TRUE(fit.robust);
    ExpectMatches(fit,
                  {-2466.583600,
                   {0.41911, 0.45590, 0.50485, 0.40097, 0.39419},
                   {1.55317, 0.60297, 0.15092, 0.77065, 1.21065},
                   {0.15701, 0.12759, 0.14615, 0.12133, 0.14429, 0.10894, 0.05738, 0.04952, 0.05976,
                    0.08136}},
                  1, 2e-5, 2e-3);
}

TEST(ModelFitTest, RecoversKnownCoefficientsFromSimulatedData)
{
    const test::Simulation s = test::Simulate(5000, 10, 2, 2, 2024);
    const FitResult fit = FitModel(s.data);
    ASSERT_TRUE(fit.converged) << fit.stopReason;
    const ModelShape shape(10, 2, 2);
    const Eigen::VectorXd truth = shape.Pack(s.truth);
    int within = 0;
    for (int i = 0; i < shape.Count(); ++i) {
        ASSERT_TRUE(std::isfinite(fit.standardErrors(i)));
        within += std::fabs(fit.parameters(i) - truth(i)) < 2.0 * fit.standardErrors(i);
    }
    EXPECT_GE(within, static_cast<int>(std::ceil(0.95 * shape.Count())))
        << within << " of " << shape.Count();
    ASSERT_FALSE(fit.checks.empty());
    EXPECT_LT(std::fabs(fit.checks.back().finerLogLikelihood - fit.checks.back().logLikelihood),
              kIntegrationTolerance);
}

TEST(ModelFitTest, EmAloneReachesTheSameMaximum)
{
    DataSet data = Prepare(ReadInput("lsat6.brv"));
    const FitResult newton = FitModel(data);
    data.newtonCycles = 0;
    const FitResult em = FitModel(data);
    ASSERT_TRUE(em.converged) << em.stopReason;
    for (const IterationRecord& record : em.history) {
        EXPECT_EQ(record.phase, IterationRecord::Phase::Em);
    }
    EXPECT_NEAR(em.logLikelihood, newton.logLikelihood, 1e-6);
    EXPECT_LT((em.parameters - newton.parameters).cwiseAbs().maxCoeff(), 1e-3);
    EXPECT_LT((em.standardErrors - newton.standardErrors).cwiseAbs().maxCoeff(), 1e-4);
}

TEST(ModelFitTest, TooFewNewtonCyclesLeaveTheFitUnconverged)
{
    DataSet data = Prepare(ReadInput("lsat7.brv"));
    data.newtonCycles = 1;
    const FitResult fit = FitModel(data);
    EXPECT_FALSE(fit.converged);
    EXPECT_EQ(fit.stopReason,
              "the Newton cycles reached their limit of 1 set in the model settings");
    EXPECT_EQ(fit.history.back().phase, IterationRecord::Phase::Newton);
}

// Ten people, three items, three covariates: the first factor's loadings
// run off towards a Heywood case, where the posterior of a row is far from
// normal and the value of the integral depends on where its nodes lie. Once
// a Newton cycle's step was halved, its value was taken on the old nodes and
// the next cycle started from the value on new ones, so that the history
// fell by 0.1 over cycles that were each "not worse". The data drift into a
// Heywood case (Checkup's loading), where the fit now stops before the
// cycles that halve their steps: those cycles are run here without the stop,
// and the stop is checked last.
TEST(ModelFitTest, AcceptedCyclesNeverLowerTheLogLikelihood)
{
    const std::string survey = "Health survey\r\n"
                               "1 3 10 3 1 2 5 25 0 0.0 T 0\r\n"
                               "Smoker   Exercise Checkup  \r\n"
                               "Health   Const    Age      Income   \r\n"
                               "(3I1,F1.0,F2.0,F5.2)\r\n"
                               "10        \r\n"
                               "101134 2.50\r\n"
                               "001151 3.75\r\n"
                               "11112912.25\r\n"
                               "010162 0.50\r\n"
                               "100145 4.80\r\n"
                               "001138 6.20\r\n"
                               "110157 1.95\r\n"
                               "011141 7.05\r\n"
                               "101123 3.10\r\n"
                               "000166 2.40\r\n";
    const EngineInputResult read = ReadEngineInput(survey, "survey.brv");
    ASSERT_TRUE(read.ok) << read.message;
    FitOptions whole;
    whole.stopOnHeywoodDrift = false;
    const FitResult fit = FitModel(Prepare(read.input), whole);
    ASSERT_GT(fit.history.size(), 20u);
    bool scoring = false;
    for (std::size_t i = 1; i < fit.history.size(); ++i) {
        const IterationRecord& previous = fit.history[i - 1];
        const IterationRecord& record = fit.history[i];
        scoring = scoring || record.scoring;
        // A finer grid changes the function itself.
        if (record.pointsPerFactor == previous.pointsPerFactor) {
            EXPECT_GE(record.logLikelihood, previous.logLikelihood - 1e-12) << "cycle " << i + 1;
        }
    }
    EXPECT_TRUE(scoring) << "the case no longer takes the EM fallback";
    EXPECT_DOUBLE_EQ(fit.logLikelihood, fit.history.back().logLikelihood);
    if (!fit.converged) {
        EXPECT_FALSE(fit.stopReason.empty());
    }

    const FitResult stopped = FitModel(Prepare(read.input));
    EXPECT_EQ(stopped.heywoodItems, std::vector<int>{2});
    EXPECT_LT(stopped.history.size(), fit.history.size());
}

// Two factors fitted to data drawn with one, in which the second item
// repeats the first: the factors can explain the pair perfectly, and the
// loadings drift off towards a Heywood case. The fit stops as soon as the
// drift shows, long before its cycle limit, and names the item.
TEST(ModelFitTest, AHeywoodDriftStopsTheFitEarly)
{
    test::Simulation s = test::Simulate(300, 4, 1, 1, 3);
    for (int g = 0; g < s.data.Distinct(); ++g) {
        s.data.responses[static_cast<std::size_t>(g) * 4 + 1] = s.data.Responses(g)[0];
    }
    s.data.factors = 2;
    s.data.factorNames.push_back("F2");
    s.data.newtonCycles = 200;
    const FitResult fit = FitModel(s.data);
    EXPECT_FALSE(fit.converged);
    ASSERT_FALSE(fit.heywoodItems.empty());
    EXPECT_LT(fit.iterations, 100);
    for (const int j : fit.heywoodItems) {
        EXPECT_GT(fit.estimates.lambda.col(j).norm(), 9.95) << j;
        EXPECT_NE(fit.stopReason.find(s.data.itemLabels[static_cast<std::size_t>(j)]),
                  std::string::npos);
    }
    EXPECT_NE(fit.stopReason.find("Heywood"), std::string::npos);
}

// Without factors each item is a probit on the constant: Phi(beta) is the
// item's share of ones, with the binomial standard error.
TEST(ModelFitTest, WithoutFactorsTheItemsAreProbits)
{
    EngineInput input = ReadInput("lsat6.brv");
    input.factors = 0;
    input.factorNames.clear();
    const DataSet data = Prepare(input);
    const FitResult fit = FitModel(data);
    ASSERT_TRUE(fit.converged);
    EXPECT_TRUE(fit.checks.empty());
    for (int j = 0; j < 5; ++j) {
        const double p =
            static_cast<double>(data.itemCounts[static_cast<std::size_t>(j)][1]) / 1000.0;
        const double beta = NormalQuantile(p);
        EXPECT_NEAR(fit.estimates.beta(0, j), beta, 1e-7);
        EXPECT_NEAR(fit.standardErrors(j), std::sqrt(p * (1 - p) / 1000.0) / NormalDensity(beta),
                    1e-7);
    }
}

} // namespace
} // namespace engine
