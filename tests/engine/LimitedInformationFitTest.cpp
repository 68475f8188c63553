/*
 * Checks the fit statistics computed from the item and item-pair margins. On two prepared data
 * files, M2, its degrees of freedom, p-value and RMSEA must match fixed reference numbers, and the
 * pair residuals must come sorted by falling absolute standardised residual. On simulated data
 * with covariates, missing responses, sampling weights or a saturated model, M2 must not be
 * computed, the reason must begin with a stated text, and pair residuals appear only where the
 * expected margins exist. Prepare reads and prepares a file; the fits come from FitModel or from
 * the simulation's true coefficients.
 */
#include "engine/LimitedInformationFit.h"

#include "SimulatedData.h"
#include "common/FileBytes.h"
#include "engine/EngineInput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace engine {
namespace {

// File names are joined to the directory named by the ENGINE_TEST_DATA macro with a slash.
const std::string kData = ENGINE_TEST_DATA;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void; a failed read is reported but the data are still returned.
DataSet Prepare(const std::string& name)
{
    const EngineInputResult read =
        ReadEngineInput(brevol::test::ReadBytes(kData + "/" + name), name);
    EXPECT_TRUE(read.ok) << read.message;
    const DataSetResult prepared = PrepareData(read.input);
    EXPECT_TRUE(prepared.ok) << prepared.message;
    return prepared.data;
}

// Reference values: tests/data/engine/reference/m2.R, which fits the model
// itself and computes M2 from the paper's formula with its own quadrature.
TEST(LimitedInformationFitTest, M2OfLsat6AndLsat7AgreesWithAnIndependentComputation)
{
    // Reference numbers of one file: M2, its p-value and RMSEA.
    struct Case
    {
        const char* file;
        double m2;
        double p;
        double rmsea;
    };
    // Both files have five items and one factor, so there are 5 single margins and 10 pair
    // margins. The model has 10 coefficients, leaving 15 - 10 = 5 degrees of freedom, and there
    // are 10 residuals, one per pair.
    for (const Case& c : {Case{"lsat6.brv", 4.665129, 0.458098, 0.0},
                          Case{"lsat7.brv", 11.826272, 0.037247, 0.036949}}) {
        SCOPED_TRACE(c.file);
        const DataSet data = Prepare(c.file);
        const LimitedInformationFit fit = FitOnMargins(data, FitModel(data));
        // ASSERT stops this case here, so the fields below are never read from a fit that was not
        // computed.
        ASSERT_TRUE(fit.computed) << fit.reason;
        EXPECT_NEAR(fit.m2, c.m2, 1e-3);
        EXPECT_EQ(fit.degreesOfFreedom, 5);
        EXPECT_NEAR(fit.pValue, c.p, 1e-4);
        EXPECT_NEAR(fit.rmsea, c.rmsea, 1e-4);
        ASSERT_EQ(fit.residuals.size(), 10u);
        // Each residual's absolute standardised value must be at least that of the next, so the
        // worst pairs come first.
        for (std::size_t i = 1; i < fit.residuals.size(); ++i) {
            EXPECT_GE(std::fabs(fit.residuals[i - 1].standardised),
                      std::fabs(fit.residuals[i].standardised));
        }
    }
}

// Where M2 does not apply, the reason; the pair residuals where the
// expected margins still exist.
TEST(LimitedInformationFitTest, SaysWhyM2IsNotGiven)
{
    // Simulated data, the expected start of the reason, and whether pair residuals should still be
    // given.
    struct Case
    {
        test::Simulation s;
        std::string reason;
        bool residuals;
    };
    // Two covariates, one of them the constant, so the expected margins are not available and no
    // residuals are expected.
    Case covariates{test::Simulate(300, 5, 1, 2, 7), "with covariates other than a constant",
                    false};
    // A tenth of the responses are missing; the reason names the missing code 9.
    Case missing{test::Simulate(300, 5, 1, 1, 7, 0.1), "some responses are missing (9)", true};
    Case weighted{test::Simulate(300, 5, 1, 1, 7), "with sampling weights", true};
    // weightKind 1 marks the row weights as sampling weights.
    weighted.s.data.weightKind = 1;
    // Three items with one factor and the constant give 3 loadings plus 3 constants, which is 6
    // coefficients. There are 3 single plus 3 pair margins, also 6, so no degrees of freedom are
    // left.
    Case saturated{test::Simulate(300, 3, 1, 1, 7),
                   "the model has 6 coefficients and the "
                   "margins number 6",
                   true};
    for (const Case& c : {covariates, missing, weighted, saturated}) {
        SCOPED_TRACE(c.reason);
        // A fit built by hand from the true coefficients skips the estimation; only estimates and
        // parameters are filled in.
        FitResult fit;
        fit.estimates = c.s.truth;
        fit.parameters =
            ModelShape(c.s.data.items, c.s.data.factors, c.s.data.covariates).Pack(c.s.truth);
        const LimitedInformationFit margins = FitOnMargins(c.s.data, fit);
        EXPECT_FALSE(margins.computed);
        // rfind(reason, 0) == 0 is a prefix test, so the reported reason may go on past the stated
        // text.
        EXPECT_EQ(margins.reason.rfind(c.reason, 0), 0u) << margins.reason;
        EXPECT_EQ(!margins.residuals.empty(), c.residuals);
    }
}

} // namespace
} // namespace engine
