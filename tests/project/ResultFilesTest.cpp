/*
 * Tests the readers of the result files. ReadResultSummary parses tab-separated key, coefficient,
 * rotation and fit lines; ReadPatternFrequencies, ReadFactorScores and ReadCovariateMeans read
 * their own layouts; and LoadAnalysisResults reads each file of a base name and records a state
 * for each one. Test texts are built in memory from kSummary through small edits made by Replaced.
 * Each reader returns an ok flag and a message that names the file, and the tests compare only the
 * start of that message.
 */
#include "project/AnalysisResults.h"
#include "project/FactorScores.h"
#include "project/PatternFrequencies.h"
#include "project/ResultSummary.h"
#include "tests/common/ScratchFolder.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace brevol {
namespace {

// A two-item, two-factor summary as the engine writes it, with the lines of
// a rotation and of the limited-information fit.
const std::string kKeys = "BREVOL-SUMMARY\t1\r\n"
                          "TITLE\tTwo items\r\n"
                          "ROWS_READ\t12\r\n"
                          "ROWS_USED\t10\r\n"
                          "RESPONSES\t2\r\n"
                          "FACTORS\t2\r\n"
                          "COVARIATES\t1\r\n"
                          "WEIGHT_KIND\t0\r\n"
                          "CONVERGED\tYES\r\n"
                          "ITERATIONS\t7\r\n"
                          "LOGLIK\t-12.5\r\n"
                          "PARAMETERS\t5\r\n"
                          "AIC\t35\r\n"
                          "BIC\t36.51294361\r\n";
// Each coefficient line gives a factor or covariate name, an item, an estimate and a standard
// error, where NA stands for a missing error and FIXED marks a fixed coefficient. Factors come
// first, then covariates, each over Q1 and Q2, so 2 items × (2 factors + 1 covariate) gives the 6
// lines the keys call for.
const std::string kCoefficients = "COEF\tF1\tQ1\t0.8\t0.1\r\n"
                                  "COEF\tF1\tQ2\t1.25e-3\tNA\r\n"
                                  "COEF\tF2\tQ1\t0\tFIXED\r\n"
                                  "COEF\tF2\tQ2\t-0.5\t0.2\r\n"
                                  "COEF\tCONSTANT\tQ1\t0.3\t0.05\r\n"
                                  "COEF\tCONSTANT\tQ2\t-1\t0.06\r\n";
// The summary that the damaged cases below are derived from.
const std::string kSummary = kKeys + kCoefficients;

// Swaps the first occurrence of from for to. The EXPECT_NE names any edit that no longer matches
// the text, so a changed kSummary shows up at once.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// coefficient(i, j) takes a row index, with factors first and CONSTANT last, and an item index, so
// (0, 1) is F1 for Q2 and (2, 1) is CONSTANT for Q2. With no M2 lines m2 is empty, and with no
// ROTATED lines no rotation is present.
TEST(ResultSummaryTest, ReadsKeysCoefficientsAndLabels)
{
    const ResultSummaryReading reading = ReadResultSummary(kSummary, "study.sum");
    ASSERT_TRUE(reading.ok) << reading.message;
    const ResultSummary& s = reading.summary;
    EXPECT_EQ(s.title, "Two items");
    EXPECT_EQ(s.rowsRead, 12);
    EXPECT_EQ(s.rowsUsed, 10);
    EXPECT_EQ(s.items, 2);
    EXPECT_EQ(s.factors, 2);
    EXPECT_EQ(s.covariates, 1);
    EXPECT_TRUE(s.converged);
    EXPECT_EQ(s.iterations, 7);
    EXPECT_DOUBLE_EQ(s.logLikelihood, -12.5);
    EXPECT_EQ(s.parameters, 5);
    EXPECT_DOUBLE_EQ(s.aic, 35.0);
    EXPECT_DOUBLE_EQ(s.bic, 36.51294361);
    EXPECT_FALSE(s.m2.has_value());
    EXPECT_EQ(s.itemLabels(), (std::vector<std::string>{"Q1", "Q2"}));
    EXPECT_EQ(s.factorNames(), (std::vector<std::string>{"F1", "F2"}));
    EXPECT_EQ(s.covariateNames(), (std::vector<std::string>{"CONSTANT"}));
    EXPECT_DOUBLE_EQ(s.coefficient(0, 1).estimate, 1.25e-3);
    EXPECT_TRUE(std::isnan(s.coefficient(0, 1).standardError));
    EXPECT_TRUE(s.coefficient(1, 0).fixed);
    EXPECT_FALSE(s.coefficient(1, 1).fixed);
    EXPECT_DOUBLE_EQ(s.coefficient(2, 1).estimate, -1.0);
    EXPECT_FALSE(s.hasRotation("VARIMAX"));
}

// The engine writes every fit key, NA where it gave no M2 (covariates,
// missing responses): such a summary has no M2.
TEST(ResultSummaryTest, FitKeysWrittenAsNaMeanNoM2)
{
    // All four fit keys carry NA, and each optional fit value stays empty rather than holding NaN.
    const std::string text = Replaced(kSummary, "BIC\t36.51294361\r\n",
                                      "BIC\t36.51294361\r\nM2\tNA\r\nM2_DF\tNA\r\n"
                                      "M2_P\tNA\r\nRMSEA2\tNA\r\n");
    const ResultSummaryReading reading = ReadResultSummary(text, "study.sum");
    ASSERT_TRUE(reading.ok) << reading.message;
    EXPECT_FALSE(reading.summary.m2.has_value());
    EXPECT_FALSE(reading.summary.m2Df.has_value());
    EXPECT_FALSE(reading.summary.m2P.has_value());
    EXPECT_FALSE(reading.summary.rmsea2.has_value());
}

// Fit values are filled, and ROTATED, FACTORCOR and HEYWOOD lines are gathered in file order, so
// rotated[3] is the fourth loading line. Only ROTATED lines make a rotation present: OBLIMIN,
// which appears in FACTORCOR alone, does not count. The unknown last line, ended by a bare
// newline, is accepted.
TEST(ResultSummaryTest, ReadsRotationFactorCorrelationsFitAndLinesOfLaterEngines)
{
    const std::string text = Replaced(kSummary, "BIC\t36.51294361\r\n",
                                      "BIC\t36.51294361\r\nM2\t3.5\r\nM2_DF\t2\r\n"
                                      "M2_P\t0.1737739435\r\nRMSEA2\t0.0433\r\n") +
                             "ROTATED\tVARIMAX\tF1\tQ1\t0.6\t0.04\r\n"
                             "ROTATED\tVARIMAX\tF1\tQ2\t0.1\tNA\r\n"
                             "ROTATED\tVARIMAX\tF2\tQ1\t0.05\t0.03\r\n"
                             "ROTATED\tVARIMAX\tF2\tQ2\t-0.4\t0.05\r\n"
                             "FACTORCOR\tOBLIMIN\tF1\tF2\t0.35\r\n"
                             "HEYWOOD\tQ2\r\n"
                             "SOMETHING_NEW\t1\t2\t3\n";
    const ResultSummaryReading reading = ReadResultSummary(text, "study.sum");
    ASSERT_TRUE(reading.ok) << reading.message;
    const ResultSummary& s = reading.summary;
    EXPECT_DOUBLE_EQ(*s.m2, 3.5);
    EXPECT_DOUBLE_EQ(*s.m2Df, 2.0);
    EXPECT_DOUBLE_EQ(*s.m2P, 0.1737739435);
    EXPECT_DOUBLE_EQ(*s.rmsea2, 0.0433);
    ASSERT_EQ(s.rotated.size(), 4u);
    EXPECT_EQ(s.rotated[3].factor, "F2");
    EXPECT_EQ(s.rotated[3].item, "Q2");
    EXPECT_DOUBLE_EQ(s.rotated[3].loading, -0.4);
    EXPECT_TRUE(s.hasRotation("VARIMAX"));
    EXPECT_FALSE(s.hasRotation("OBLIMIN"));
    ASSERT_EQ(s.factorCorrelations.size(), 1u);
    EXPECT_DOUBLE_EQ(s.factorCorrelations[0].correlation, 0.35);
    EXPECT_EQ(s.heywoodItems, (std::vector<std::string>{"Q2"}));
}

TEST(ResultSummaryTest, DamagedOrForeignFilesAreNamedWithTheirFault)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "study.sum is not a summary of the statistical module."},
        {"foreign", "PATTERN\tOBSERVED\tEXPECTED\tRESIDUAL\r\n",
         "study.sum is not a summary of the statistical module."},
        {"later version", Replaced(kSummary, "SUMMARY\t1", "SUMMARY\t2"),
         "study.sum is not a summary of the statistical module."},
        {"key missing", Replaced(kSummary, "ITERATIONS\t7\r\n", ""),
         "study.sum is incomplete: it has no ITERATIONS line."},
        {"cut short", kKeys.substr(0, 60), "study.sum is incomplete: it has no"},
        {"key twice", Replaced(kSummary, "AIC\t35\r\n", "AIC\t35\r\nAIC\t36\r\n"),
         "study.sum, line 14: AIC is given twice."},
        {"not a number", Replaced(kSummary, "LOGLIK\t-12.5", "LOGLIK\t-12,5"),
         "study.sum, line 11: \"-12,5\" is not a number."},
        {"infinity", Replaced(kSummary, "LOGLIK\t-12.5", "LOGLIK\t-inf"),
         "study.sum, line 11: \"-inf\" is not a number."},
        {"negative count", Replaced(kSummary, "ROWS_USED\t10", "ROWS_USED\t-10"),
         "study.sum, line 4: \"-10\" is not a count."},
        {"convergence", Replaced(kSummary, "CONVERGED\tYES", "CONVERGED\tyes"),
         "study.sum, line 9: CONVERGED must be YES or NO."},
        {"key without value", Replaced(kSummary, "AIC\t35", "AIC"),
         "study.sum, line 13: AIC needs 1 values separated by tabs."},
        {"coefficient field lost", Replaced(kSummary, "\tQ2\t-0.5\t0.2", "\tQ2\t-0.5"),
         "study.sum, line 18: COEF needs 4 values separated by tabs."},
        {"coefficient lost", Replaced(kSummary, "COEF\tCONSTANT\tQ2\t-1\t0.06\r\n", ""),
         "study.sum holds 5 coefficients where its keys call for 6."},
        {"items swapped", Replaced(kSummary, "F2\tQ1\t0\tFIXED", "F2\tQ3\t0\tFIXED"),
         "study.sum: the coefficient of F2 for Q3 is out of order."},
        {"rotation incomplete", kSummary + "ROTATED\tOBLIMIN\tF1\tQ1\t0.6\t0.04\r\n",
         "study.sum holds 1 OBLIMIN loadings where its keys call for 4."},
        {"rotation damaged", kSummary + "ROTATED\tOBLIMIN\tF1\tQ1\tx\t0.04\r\n",
         "study.sum, line 21: \"x\" is not a number."},
        {"M2 damaged", Replaced(kSummary, "BIC\t36.51294361", "BIC\t36.5\r\nM2\t"),
         "study.sum, line 15: \"\" is not a number."},
    };
    // rfind with position 0 matches only at the start, so each expected message is a prefix. This
    // lets the cut-short case accept whichever key is named first.
    for (const auto& c : cases) {
        const ResultSummaryReading reading = ReadResultSummary(c.text, "study.sum");
        EXPECT_FALSE(reading.ok) << c.what;
        EXPECT_EQ(reading.message.rfind(c.message, 0), 0u) << c.what << ": " << reading.message;
    }
}

// A pattern row holds the pattern, the observed and expected frequencies and a residual, where NA
// gives NaN. Patterns use 0, 1 and 9, so a 2 is refused, and every pattern in a table must have
// the same length. Frequencies must be non-negative numbers, and a damaged table returns no rows.
TEST(PatternFrequenciesTest, ReadsPatternsAndRefusesDamagedLines)
{
    const std::string heading = "PATTERN\tOBSERVED\tEXPECTED\tRESIDUAL\r\n";
    const PatternFrequencies table = ReadPatternFrequencies(
        heading + "0000\t3\t2.5\t0.316227766\r\n1091\t1\t0\tNA\r\n1111\t298\t296.1\t0.11\n",
        "lsat6.tab");
    ASSERT_TRUE(table.ok) << table.message;
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_EQ(table.rows[1].pattern, "1091");
    EXPECT_TRUE(std::isnan(table.rows[1].residual));
    EXPECT_DOUBLE_EQ(table.rows[2].observed, 298.0);
    EXPECT_DOUBLE_EQ(table.rows[2].expected, 296.1);

    const struct
    {
        std::string text;
        const char* message;
    } damaged[] = {
        {"", "lsat6.tab is not a pattern table of the statistical module."},
        {"BREVOL-SUMMARY\t1\r\n", "lsat6.tab is not a pattern table of the statistical module."},
        {heading + "0000\t3\t2.5\r\n", "lsat6.tab, line 2: a pattern needs 4 values"},
        {heading + "0020\t3\t2.5\t1\r\n", "lsat6.tab, line 2: \"0020\" is not a response pattern."},
        {heading + "000\t3\t2.5\t1\r\n0001\t3\t2.5\t1\r\n",
         "lsat6.tab, line 3: \"0001\" is not a response pattern."},
        {heading + "0000\t-3\t2.5\t1\r\n", "lsat6.tab, line 2: \"-3\" is not a frequency."},
        {heading + "0000\t3\tNaN\t1\r\n", "lsat6.tab, line 2: \"NaN\" is not a frequency."},
    };
    for (const auto& c : damaged) {
        const PatternFrequencies bad = ReadPatternFrequencies(c.text, "lsat6.tab");
        EXPECT_FALSE(bad.ok) << c.text;
        EXPECT_TRUE(bad.rows.empty());
        EXPECT_EQ(bad.message.rfind(c.message, 0), 0u) << bad.message;
    }
}

// Rows are ranked by the size of their residual whatever its sign, and NaN residuals are left out.
// In the tie between -2.0 and 2.0 the earlier index comes first, and asking for 9 returns only the
// four ranked rows.
TEST(PatternFrequenciesTest, LargestResidualsComeFirstWhateverTheirSign)
{
    std::vector<PatternFrequency> rows(5);
    const double residuals[] = {0.5, -2.0, double(NAN), 2.0, 1.0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].residual = residuals[i];
    }
    EXPECT_EQ(LargestResiduals(rows, 3), (std::vector<std::size_t>{1, 3, 4}));
    EXPECT_EQ(LargestResiduals(rows, 9), (std::vector<std::size_t>{1, 3, 4, 0}));
}

// The heading pairs an EAP column and an SD column per factor, with the factor name after the
// prefix. mean and deviation take a data-row index counted from 0 and a factor index, while rows
// keeps the file's own row numbers, which may skip (1, 2, 4). NA gives NaN.
TEST(FactorScoresTest, ReadsMeansAndDeviationsPerFactor)
{
    const FactorScores scores =
        ReadFactorScores("ROW\tEAP Verbal\tEAP Spatial\tSD Verbal\tSD Spatial\r\n"
                         "1\t0.5\t-0.25\t0.7\t0.8\r\n"
                         "2\tNA\tNA\tNA\tNA\r\n"
                         "4\t-1.5e-1\t1\t0.6\t0.9\r\n",
                         "study.fsc");
    ASSERT_TRUE(scores.ok) << scores.message;
    EXPECT_EQ(scores.factorNames, (std::vector<std::string>{"Verbal", "Spatial"}));
    EXPECT_EQ(scores.rows, (std::vector<int>{1, 2, 4}));
    EXPECT_DOUBLE_EQ(scores.mean(0, 1), -0.25);
    EXPECT_DOUBLE_EQ(scores.deviation(0, 0), 0.7);
    EXPECT_TRUE(std::isnan(scores.mean(1, 0)));
    EXPECT_DOUBLE_EQ(scores.mean(2, 0), -0.15);
    EXPECT_DOUBLE_EQ(scores.deviation(2, 1), 0.9);
}

// The EAP and SD columns must name the same factors. Each row needs one value per heading column,
// and the row numbers must start above 0 and rise. Scores must be numbers, and a negative SD is
// refused.
TEST(FactorScoresTest, RefusesForeignHeadingsAndDamagedRows)
{
    const std::string heading = "ROW\tEAP F\tSD F\r\n";
    const struct
    {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "study.fsc is not a factor score file"},
        {"ROW\tEAP F\r\n", "study.fsc is not a factor score file"},
        {"ROW\tEAP F\tSD G\r\n", "study.fsc is not a factor score file"},
        {"ROW\tMEAN F\tSD F\r\n", "study.fsc is not a factor score file"},
        {heading + "1\t0.5\r\n", "study.fsc, line 2: a row needs 3 values"},
        {heading + "0\t0.5\t1\r\n", "study.fsc, line 2: \"0\" is not the number of the next row."},
        {heading + "2\t0.5\t1\r\n2\t0.5\t1\r\n",
         "study.fsc, line 3: \"2\" is not the number of the next row."},
        {heading + "1\t0.5\t-1\r\n", "study.fsc, line 2: \"-1\" is not a score."},
        {heading + "1\tabc\t1\r\n", "study.fsc, line 2: \"abc\" is not a score."},
    };
    for (const auto& c : cases) {
        const FactorScores scores = ReadFactorScores(c.text, "study.fsc");
        EXPECT_FALSE(scores.ok) << c.text;
        EXPECT_EQ(scores.message.rfind(c.message, 0), 0u) << scores.message;
    }
}

TEST(AnalysisResultsTest, CovariateMeansComeFromThePatternInput)
{
    // Twelve items take two lines per coefficient row.
    std::string pri = "12 1 2\r\n";
    for (int row = 0; row < 3; ++row) {
        pri += "ROW       0.1\r\n          0.2\r\n";
    }
    pri += "1\r\nCONSTANT    1.000000\r\nAGE        41.250000\r\n2\r\n000000000000\r\n";
    // After the coefficient rows come the covariate names with their means, read here as 1.0 and
    // 41.25. The item and covariate counts passed in must agree with the text.
    const auto means = ReadCovariateMeans(pri, 12, 2);
    ASSERT_TRUE(means.has_value());
    EXPECT_EQ(*means, (std::vector<double>{1.0, 41.25}));
    // A wrong item count, a wrong covariate count or a text cut at 40 characters each yields no
    // value instead of partial means.
    EXPECT_FALSE(ReadCovariateMeans(pri, 11, 2).has_value());
    EXPECT_FALSE(ReadCovariateMeans(pri, 12, 3).has_value());
    EXPECT_FALSE(ReadCovariateMeans(pri.substr(0, 40), 12, 2).has_value());
}

// Any one result file under the base name makes HasResultFiles true. LoadAnalysisResults gives
// each file its own state, so a damaged pattern table does not stop the summary from being read,
// and the absent score file is reported as Missing.
TEST(AnalysisResultsTest, EachFileIsReadOnItsOwn)
{
    test::ScratchFolder folder;
    const std::string base = folder.file("study");
    EXPECT_FALSE(HasResultFiles(base));
    // Binary mode writes the CRLF endings unchanged on every platform.
    std::ofstream(base + ".tab", std::ios::binary) << "not a table\r\n";
    EXPECT_TRUE(HasResultFiles(base));
    std::ofstream(base + ".sum", std::ios::binary) << kSummary;

    const AnalysisResults results = LoadAnalysisResults(base);
    EXPECT_EQ(results.summaryState, ResultFileState::Read);
    EXPECT_EQ(results.summary.title, "Two items");
    EXPECT_EQ(results.patternsState, ResultFileState::Damaged);
    EXPECT_EQ(results.patternsMessage,
              "study.tab is not a pattern table of the statistical module.");
    EXPECT_EQ(results.scoresState, ResultFileState::Missing);
    EXPECT_TRUE(results.covariateMeans.empty());
}

} // namespace
} // namespace brevol
