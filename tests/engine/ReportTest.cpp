/*
 * Tests the text report built from the data description, fit result, pattern table, margin fit and
 * rotated solutions, by looking for exact fragments with CRLF line ends and fixed-width columns.
 * ReportCase builds a small two-item, one-factor case by hand, and each test alters it before
 * calling Report. Flat joins wrapped paragraphs so sentences can be matched wherever the lines
 * break. The tests cover a converged fit, a failed fit with Heywood and covariate warnings, a stop
 * on Heywood drift, M2 and rotation tables and their order, and the error report.
 */
#include "engine/Report.h"

#include "common/FileBytes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

using brevol::test::CrLf;

// Inputs for Report that are consistent with one another: 100 rows, two items, one factor and a
// constant.
struct ReportCase
{
    DataSet data;
    FitResult fit;
    PatternTable table;

    ReportCase()
    {
        data.title = "Two items";
        data.items = 2;
        data.factors = 1;
        data.covariates = 1;
        data.newtonCycles = 25;
        data.itemLabels = {"Q1", "Q2"};
        data.factorNames = {"Theta"};
        data.covariateLabels = {"Const"};
        data.constantCovariate = 0;
        data.rowsRead = data.rowsUsed = 100;
        // Each item's counts of 0, 1 and the missing code 9, printed under the header of those
        // three columns.
        data.itemCounts = {{{30, 70, 0}}, {{45, 55, 0}}};
        data.weight = {40, 30, 20, 10};
        fit.estimates.lambda.resize(1, 2);
        fit.estimates.lambda << 0.8, 1.2;
        fit.estimates.beta.resize(1, 2);
        fit.estimates.beta << 0.6, 0.1;
        // Packed from the estimates so the parameter vector and the matrices agree.
        fit.parameters = ModelShape(2, 1, 1).Pack(fit.estimates);
        fit.standardErrors.resize(4);
        // Per item, the constant's error comes first and then the loading's. Q1's loading 0.8 with
        // error 0.2 prints z = 4.000, and Q2's constant 0.1 with error 0.05 prints 2.000.
        fit.standardErrors << 0.1, 0.2, 0.05, 0.4;
        // -2 log L is 241. With 4 coefficients, AIC = 241 + 8 = 249 and BIC = 241 + 4 ln 100 =
        // 259.4207.
        fit.logLikelihood = -120.5;
        fit.converged = true;
        fit.iterations = 2;
        fit.pointsPerFactor = 21;
        fit.history = {{IterationRecord::Phase::Em, 1, -121.0, 0.1, 0, 21, false},
                       {IterationRecord::Phase::Newton, 1, -120.5, 1e-6, 1, 21, false}};
        // Log L with 21 points differs from that with 25 by 1e-7, printed as 1.0e-07.
        fit.checks = {{21, 25, -120.5, -120.5000001}};
        // Pattern, observed and expected counts. The residual for 11 is (40 - 39) / sqrt(39) =
        // 0.160.
        table.rows = {{"00", 20, 21}, {"01", 10, 9}, {"10", 30, 31}, {"11", 40, 39}};
        table.expectedComputed = true;
        table.goodnessOfFit = true;
        table.likelihoodRatio = 0.25;
        table.pearson = 0.3;
        // Negative degrees of freedom with NaN p-values; the report prints p = NA.
        table.degreesOfFreedom = -1;
        table.likelihoodRatioP = std::nan("");
        table.pearsonP = std::nan("");
    }
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The text with each wrapped paragraph's line breaks and indent turned into single spaces.
std::string Flat(std::string text)
{
    // Each CRLF followed by two spaces becomes one space. The search resumes at that space, so
    // several wrapped lines in a row are all joined.
    for (std::size_t at = text.find("\r\n  "); at != std::string::npos;
         at = text.find("\r\n  ", at)) {
        text.replace(at, 4, " ");
    }
    return text;
}

// A margin fit that only carries a reason, which the report prints after the fit statistics.
LimitedInformationFit NotGiven()
{
    LimitedInformationFit margins;
    margins.reason = "the model has 4 coefficients and the margins number 3, which leaves no "
                     "degrees of freedom";
    return margins;
}

TEST(ReportTest, ShowsDataEstimationFitEstimatesAndPatterns)
{
    // Q2's standardised loading is 1.2 / sqrt(1 + 1.44) = 0.7682 and its communality is 1.44 /
    // 2.44 = 0.5902.
    const ReportCase c;
    // No rotations are passed, so no rotation table is expected.
    const std::string text = Report("two.brv", c.data, c.fit, c.table, NotGiven(), {});
    for (const char* part : {
             "Title: Two items\r\n",
             "  Rows read            100\r\n",
             "  Item              0          1          9 (missing)\r\n",
             "  Q1               30         70          0\r\n",
             "21 points per factor (21 per row)",
             "log L with 21 points per factor differs\r\n  from 25 points by 1.0e-07.",
             "      1  EM           21      -121.000000         1.00e-01         0\r\n",
             "      2  Newton       21      -120.500000         1.00e-06         1\r\n",
             "The estimation converged after 2 cycles.",
             "  -2 log L             241.0000\r\n",
             "  AIC                  249.0000\r\n",
             "  BIC                  259.4207\r\n\r\n  M2 and RMSEA2 are not given: the model",
             "  Theta     Q1             0.80000      0.20000       4.000\r\n",
             "  Const     Q2             0.10000      0.05000       2.000\r\n",
             "  Q2             0.7682       0.5902\r\n",
             "  11           40.000      39.000      0.160\r\n",
             "  G2 = 0.2500   df = -1   p = NA\r\n",
         }) {
        EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
    }
    // A converged fit with moderate loadings must print none of the warning headings.
    EXPECT_FALSE(Contains(text, "HEYWOOD"));
    EXPECT_FALSE(Contains(text, "WARNING"));
    EXPECT_FALSE(Contains(text, "NOT CONVERGE"));
}

TEST(ReportTest, SaysPlainlyWhenTheFitFailsAndFlagsHeywoodCases)
{
    ReportCase c;
    c.fit.converged = false;
    c.fit.stopReason = "the Newton cycles reached their limit of 25 set in the model settings";
    // Q2's loading of 9.5 gives a standardised loading of 9.5 / sqrt(91.25) = 0.9945 and a
    // communality of 90.25 / 91.25 = 0.9890.
    c.fit.estimates.lambda << 0.8, 9.5;
    c.fit.covarianceNote = "the information matrix is not positive definite at the estimates";
    // -1 means no covariate is constant, which triggers the warning about intercepts.
    c.data.constantCovariate = -1;
    const std::string text = Report("two.brv", c.data, c.fit, c.table, NotGiven(), {});
    EXPECT_TRUE(Contains(Flat(text), "THE ESTIMATION DID NOT CONVERGE: the Newton cycles "
                                     "reached their limit of 25 set in the model settings. The "
                                     "estimates below are those of the last cycle; do not use "
                                     "them as results."));
    EXPECT_TRUE(Contains(text, "  Q2             0.9945       0.9890  Heywood\r\n"));
    EXPECT_TRUE(Contains(Flat(text), "HEYWOOD CASE: Q2 has a communality above 0.99"));
    EXPECT_TRUE(Contains(Flat(text), "WARNING: no covariate is constant, so the model has no "
                                     "intercepts"));
    EXPECT_TRUE(Contains(Flat(text), "Standard errors are not available: the information "
                                     "matrix is not positive definite at the estimates."));
}

// A fit stopped by a Heywood drift names the items and advises fewer
// factors or leaving them out, never more cycles, which cannot help.
TEST(ReportTest, AHeywoodDriftAdvisesFewerFactorsNotMoreCycles)
{
    ReportCase c;
    c.data.factors = 2;
    c.data.factorNames = {"F1", "F2"};
    c.fit.converged = false;
    c.fit.iterations = 14;
    c.fit.estimates.lambda.resize(2, 2);
    // The comma initialiser fills row by row: Q2 loads 11.0 on F1 and 2.0 on F2.
    c.fit.estimates.lambda << 0.8, 11.0, 0.0, 2.0;
    // One error per coefficient of the two-factor shape, so the vector's size matches what the
    // report indexes.
    c.fit.standardErrors = Eigen::VectorXd::Constant(
        ModelShape(c.data.items, c.data.factors, c.data.covariates).Count(), 0.1);
    c.fit.heywoodItems = {1};
    c.fit.stopReason = "the loadings of item Q2 grow without bound and the communality "
                       "approaches 1 (a Heywood case)";
    // Default margin fit and no rotations.
    const std::string text = Flat(Report("two.brv", c.data, c.fit, c.table, {}, {}));
    EXPECT_TRUE(Contains(text, "THE ESTIMATION DID NOT CONVERGE: the loadings of item Q2 grow "
                               "without bound and the communality approaches 1 (a Heywood "
                               "case). The estimation was stopped after 14 cycles because more "
                               "cycles cannot help."));
    // The advice names one factor fewer than the two fitted.
    EXPECT_TRUE(Contains(text, "Fit fewer factors (1), or leave out the item Q2."));
    // A stop on drift must not suggest more cycles.
    EXPECT_FALSE(Contains(text, "Allow more Newton cycles"));
}

// M2 with how to read it and the worst item pairs after the fit
// statistics; each rotation's table after the standardised loadings.
TEST(ReportTest, ShowsMarginFitAndRotatedLoadings)
{
    ReportCase c;
    c.data.items = 3;
    c.data.factors = 2;
    c.data.itemLabels = {"Q1", "Q2", "Q3"};
    c.data.factorNames = {"Verbal", "Number"};
    c.data.itemCounts.push_back({{50, 50, 0}});
    c.fit.estimates.lambda.resize(2, 3);
    // Row by row: Verbal loads 0.8, 1.2, 0.5 and Number loads 0.0, 0.4, -0.3.
    c.fit.estimates.lambda << 0.8, 1.2, 0.5, 0.0, 0.4, -0.3;
    c.fit.estimates.beta.resize(1, 3);
    c.fit.estimates.beta << 0.6, 0.1, -0.2;
    c.fit.standardErrors = Eigen::VectorXd::Constant(
        ModelShape(c.data.items, c.data.factors, c.data.covariates).Count(), 0.1);
    LimitedInformationFit margins;
    margins.computed = true;
    margins.m2 = 7.25;
    margins.degreesOfFreedom = 2;
    margins.pValue = 0.0266;
    margins.rmsea = 0.0726;
    // Each residual holds two item indices, the observed and expected shares, and the standardised
    // residual; indices 0 and 2 print as Q1 & Q3.
    margins.residuals = {{0, 2, 0.41, 0.35, 3.162}, {1, 2, 0.2, 0.21, -0.245}};
    const double na = std::nan("");
    RotatedSolution varimax;
    varimax.method = RotationMethod::Varimax;
    varimax.loadings.resize(3, 2);
    varimax.loadings << 0.62, 0.11, 0.05, 0.71, 0.33, -0.2;
    varimax.standardErrors.resize(3, 2);
    // A NaN standard error prints as (NA) in the rotation table.
    varimax.standardErrors << 0.05, 0.04, 0.03, 0.02, 0.1, na;
    varimax.correlations = Eigen::MatrixXd::Identity(2, 2);
    varimax.communalities.resize(3);
    varimax.communalities << 0.3965, 0.5066, 0.1489;
    varimax.converged = true;
    RotatedSolution oblimin = varimax;
    oblimin.method = RotationMethod::Oblimin;
    // Only the oblique copy gets a nonzero factor correlation, which is printed in the lower
    // triangle.
    oblimin.correlations(0, 1) = oblimin.correlations(1, 0) = 0.25;
    oblimin.note = "the information matrix is not positive definite at the estimates";
    const std::string text = Report("two.brv", c.data, c.fit, c.table, margins, {varimax, oblimin});
    for (const char* part : {
             "  BIC                  259.4207\r\n\r\n"
             "  M2                   7.2500\r\n"
             "  M2 df                2\r\n"
             "  M2 p                 0.0266\r\n"
             "  RMSEA2               0.0726\r\n",
             "  Items                    Observed    Expected   Residual\r\n"
             "  Q1         & Q3              0.4100      0.3500      3.162\r\n"
             "  Q2         & Q3              0.2000      0.2100     -0.245\r\n",
             "VARIMAX rotation of the standardised loadings\r\n",
             "  Item           Verbal   (s.e.)     Number   (s.e.)  Communality\r\n"
             "  Q1             0.6200 (0.0500)     0.1100 (0.0400)       0.3965\r\n",
             "  Q3             0.3300 (0.1000)    -0.2000     (NA)       0.1489\r\n",
             "OBLIMIN rotation of the standardised loadings\r\n",
             "  Factor correlations\r\n"
             "  Verbal         1.0000\r\n"
             "  Number         0.2500     1.0000\r\n",
         }) {
        EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
    }
    for (const char* sentence : {
             "M2 compares the observed shares of 1s on each item and on each pair of items",
             "The 2 largest standardised residuals of the 2 item pairs",
             "Standard errors are not available: the information matrix is not positive definite "
             "at the estimates.",
         }) {
        EXPECT_TRUE(Contains(Flat(text), sentence)) << sentence;
    }
    // The rotations follow the standardised loadings, VARIMAX first.
    const std::size_t standardised = text.find("Standardised loadings and communalities");
    const std::size_t first = text.find("VARIMAX rotation");
    EXPECT_LT(standardised, first);
    EXPECT_LT(first, text.find("OBLIMIN rotation"));
    EXPECT_LT(text.find("OBLIMIN rotation"), text.find("Response patterns"));
}

TEST(ReportTest, ErrorReportNamesTheProblem)
{
    // The error report is the title line, a rule of 78 equals signs, a blank line, the sentence
    // naming the file, another blank line and the message, joined with CRLF.
    EXPECT_EQ(ErrorReport("study.brv", "Line 6 of study.brv says 4 data rows follow, but the "
                                       "file holds 3."),
              CrLf({"BREVOL - multivariate probit regression with latent factors",
                    std::string(78, '='), "", "The analysis of study.brv could not run.", "",
                    "Line 6 of study.brv says 4 data rows follow, but the file holds 3."}));
}

} // namespace
} // namespace engine
