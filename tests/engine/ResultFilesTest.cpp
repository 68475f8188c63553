/*
 * Checks the text the result writers build from one fitted model: the tab-separated summary, the
 * fixed-column parameter and pattern-input files, the pattern table, and the RowField and Number
 * formatters beneath them. Most tests build a SmallCase and compare whole outputs, or their
 * endings, with expected lines joined by CRLF. The fixed-column tests pin a ten-column label
 * followed by ten-column numeric fields. The last test parses RowField output back through the
 * pattern program's own field reader.
 */
#include "engine/ResultFiles.h"

#include "common/FileBytes.h"
#include "pattern/NumericField.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace engine {
namespace {

using brevol::test::CrLf;

// Three items, two factors (so one loading is fixed), a constant and one
// covariate, sampling weights; the numbers exercise every field width.
struct SmallCase
{
    DataSet data;
    FitResult fit;
    PatternTable table;

    // Each test gets a fresh case; the tests that change it take a non-const copy.
    SmallCase()
    {
        data.title = "Small test";
        data.items = 3;
        data.factors = 2;
        // The count includes the constant, so two covariates means Const plus Age.
        data.covariates = 2;
        data.weightKind = 1;
        data.itemLabels = {"Q1", "Q2", "Q3"};
        data.factorNames = {"General", "Speed"};
        data.covariateLabels = {"Const", "Age"};
        data.rowsRead = 10;
        data.rowsUsed = 8;
        data.covariateMeans = {1.0, 35.5};
        fit.estimates.lambda.resize(2, 3);
        // The comma initialisers fill Eigen matrices row by row, one column per item, so Speed's
        // loading on Q1 is the zero that the summary prints as FIXED.
        fit.estimates.lambda << 0.5, -1.25, 12.3456789, 0.0, 0.75, -0.5;
        fit.estimates.beta.resize(2, 3);
        fit.estimates.beta << 0.1, -0.2, 1.0, 0.0123, -0.000001, 123.456;
        const ModelShape shape(3, 2, 2);
        fit.parameters = shape.Pack(fit.estimates);
        const double na = std::numeric_limits<double>::quiet_NaN();
        // Q1 contributes three errors (Const, Age, General) because its Speed loading is fixed,
        // while Q2 and Q3 contribute four each: 3 + 4 + 4 = 11, the PARAMETERS count the summary
        // reports.
        fit.standardErrors.resize(11);
        // Item by item: effects of Const and Age, then the free loadings.
        fit.standardErrors << 0.05, 0.001, 0.1, 0.06, na, 0.2, 0.15, 0.5, 10.0, 3.5, 0.25;
        // With 11 parameters and 8 rows used, AIC = 246.913578 + 2 × 11 = 268.913578 and BIC =
        // 246.913578 + 11 × ln 8 ≈ 246.913578 + 22.873857 = 269.787435, so BIC uses rowsUsed, not
        // rowsRead.
        fit.logLikelihood = -123.456789;
        fit.converged = true;
        fit.iterations = 7;
        // Rows hold the pattern text, the observed count and the expected count; the NaN expected
        // count of "911" prints NA and leaves no residual.
        table.rows = {{"010", 2.0, 1.5}, {"111", 6.0, 6.25}, {"911", 0.5, na}};
    }
};

// With margins not computed, all four M2 lines print NA, and the reason text set here appears
// nowhere in the summary. COEF lines run factor by factor, then covariate by covariate, item by
// item within each. A fixed loading shows FIXED, a NaN error shows NA, and -0.000001 comes out in
// Number's exponent form, -1e-06.
TEST(ResultFilesTest, SummaryLayout)
{
    const SmallCase c;
    LimitedInformationFit margins;
    margins.reason = "with covariates other than a constant, ...";
    EXPECT_EQ(SummaryFile(c.data, c.fit, margins, {}), CrLf({
                                                           "BREVOL-SUMMARY\t1",
                                                           "TITLE\tSmall test",
                                                           "ROWS_READ\t10",
                                                           "ROWS_USED\t8",
                                                           "RESPONSES\t3",
                                                           "FACTORS\t2",
                                                           "COVARIATES\t2",
                                                           "WEIGHT_KIND\t1",
                                                           "CONVERGED\tYES",
                                                           "ITERATIONS\t7",
                                                           "LOGLIK\t-123.456789",
                                                           "PARAMETERS\t11",
                                                           "AIC\t268.913578",
                                                           "BIC\t269.787435",
                                                           "M2\tNA",
                                                           "M2_DF\tNA",
                                                           "M2_P\tNA",
                                                           "RMSEA2\tNA",
                                                           "COEF\tGeneral\tQ1\t0.5\t0.1",
                                                           "COEF\tGeneral\tQ2\t-1.25\t0.2",
                                                           "COEF\tGeneral\tQ3\t12.3456789\t3.5",
                                                           "COEF\tSpeed\tQ1\t0\tFIXED",
                                                           "COEF\tSpeed\tQ2\t0.75\t0.15",
                                                           "COEF\tSpeed\tQ3\t-0.5\t0.25",
                                                           "COEF\tConst\tQ1\t0.1\t0.05",
                                                           "COEF\tConst\tQ2\t-0.2\t0.06",
                                                           "COEF\tConst\tQ3\t1\t0.5",
                                                           "COEF\tAge\tQ1\t0.0123\t0.001",
                                                           "COEF\tAge\tQ2\t-1e-06\tNA",
                                                           "COEF\tAge\tQ3\t123.456\t10",
                                                       }));
}

// A tab inside the title would split the TITLE line into an extra field, so it is written as a
// space. The checks look for whole CRLF-bounded lines, so a partial match cannot pass.
TEST(ResultFilesTest, SummaryOfAnUnconvergedFitWithATabInTheTitle)
{
    SmallCase c;
    c.data.title = "A\tB";
    c.fit.converged = false;
    const std::string text = SummaryFile(c.data, c.fit, {}, {});
    EXPECT_NE(text.find("\r\nTITLE\tA B\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nCONVERGED\tNO\r\n"), std::string::npos);
}

// Items whose loadings drifted into a Heywood case close the summary, one
// line each, after every coefficient.
TEST(ResultFilesTest, HeywoodItemsEndTheSummary)
{
    SmallCase c;
    c.fit.converged = false;
    // Item indices are zero-based and print as labels, so {0, 2} gives HEYWOOD lines for Q1 and
    // Q3.
    c.fit.heywoodItems = {0, 2};
    const std::string text = SummaryFile(c.data, c.fit, {}, {});
    const std::string end = "COEF\tAge\tQ3\t123.456\t10\r\nHEYWOOD\tQ1\r\nHEYWOOD\tQ3\r\n";
    // Without this guard, a text shorter than the expected ending would make substr throw rather
    // than fail cleanly.
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// M2 right after BIC; the rotations after the coefficients, VARIMAX first,
// factor by factor over the items, then the OBLIMIN correlations.
TEST(ResultFilesTest, SummaryCarriesMarginFitAndRotations)
{
    const SmallCase c;
    LimitedInformationFit margins;
    margins.computed = true;
    margins.m2 = 4.5;
    margins.degreesOfFreedom = 3;
    margins.pValue = 0.2123;
    margins.rmsea = 0.0625;
    // std::nan("") is a quiet NaN, which prints as NA on a ROTATED line.
    const double na = std::nan("");
    RotatedSolution varimax;
    varimax.method = RotationMethod::Varimax;
    varimax.loadings.resize(3, 2);
    varimax.loadings << 0.7, 0.1, 0.2, 0.6, 0.5, 0.5;
    varimax.standardErrors.resize(3, 2);
    varimax.standardErrors << 0.05, 0.04, 0.03, 0.02, na, 0.01;
    varimax.correlations = Eigen::MatrixXd::Identity(2, 2);
    RotatedSolution oblimin = varimax;
    oblimin.method = RotationMethod::Oblimin;
    // Only the loadings are doubled, so OBLIMIN shows twice the VARIMAX estimates beside the same
    // standard errors: Q1 on General goes from 0.7 to 1.4, still with 0.05.
    oblimin.loadings *= 2.0;
    oblimin.correlations(0, 1) = oblimin.correlations(1, 0) = 0.375;
    // The VARIMAX solution, whose correlations are the identity, adds no FACTORCOR line. OBLIMIN's
    // 0.375 appears once, for the single pair above the diagonal.
    const std::string text = SummaryFile(c.data, c.fit, margins, {varimax, oblimin});
    // The four M2 lines must sit between BIC and the first COEF. On failure the whole text is
    // streamed into the message.
    EXPECT_NE(text.find("\r\nBIC\t269.787435\r\nM2\t4.5\r\nM2_DF\t3\r\nM2_P\t0.2123\r\n"
                        "RMSEA2\t0.0625\r\nCOEF\t"),
              std::string::npos)
        << text;
    const std::string tail = CrLf({
        "COEF\tAge\tQ3\t123.456\t10",
        "ROTATED\tVARIMAX\tGeneral\tQ1\t0.7\t0.05",
        "ROTATED\tVARIMAX\tGeneral\tQ2\t0.2\t0.03",
        "ROTATED\tVARIMAX\tGeneral\tQ3\t0.5\tNA",
        "ROTATED\tVARIMAX\tSpeed\tQ1\t0.1\t0.04",
        "ROTATED\tVARIMAX\tSpeed\tQ2\t0.6\t0.02",
        "ROTATED\tVARIMAX\tSpeed\tQ3\t0.5\t0.01",
        "ROTATED\tOBLIMIN\tGeneral\tQ1\t1.4\t0.05",
        "ROTATED\tOBLIMIN\tGeneral\tQ2\t0.4\t0.03",
        "ROTATED\tOBLIMIN\tGeneral\tQ3\t1\tNA",
        "ROTATED\tOBLIMIN\tSpeed\tQ1\t0.2\t0.04",
        "ROTATED\tOBLIMIN\tSpeed\tQ2\t1.2\t0.02",
        "ROTATED\tOBLIMIN\tSpeed\tQ3\t1\t0.01",
        "FACTORCOR\tOBLIMIN\tGeneral\tSpeed\t0.375",
    });
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(ResultFilesTest, ParameterLayout)
{
    // Each line is a label padded to ten columns followed by one ten-column RowField per item;
    // standard errors and the FIXED marker play no part here.
    const SmallCase c;
    EXPECT_EQ(ParameterFile(c.data, c.fit), CrLf({
                                                "General     0.500000 -1.250000 12.345679",
                                                "Speed       0.000000  0.750000 -0.500000",
                                                "Const       0.100000 -0.200000  1.000000",
                                                "Age         0.012300 -0.000001 123.45600",
                                            }));
}

TEST(ResultFilesTest, PatternInputLayout)
{
    const SmallCase c;
    // The first line gives items, factors and covariates, and the covariate means follow the
    // coefficient rows under their labels. With three items, the list after the count 8 holds all
    // 2^3 patterns in binary order, not only those in the table.
    EXPECT_EQ(PatternInputFile(c.data, c.fit, c.table),
              CrLf({"3 2 2", "General     0.500000 -1.250000 12.345679",
                    "Speed       0.000000  0.750000 -0.500000",
                    "Const       0.100000 -0.200000  1.000000",
                    "Age         0.012300 -0.000001 123.45600", "1", "Const       1.000000",
                    "Age        35.500000", "8", "000", "001", "010", "011", "100", "101", "110",
                    "111"}));
}

TEST(ResultFilesTest, PatternTableLayout)
{
    const SmallCase c;
    // Residuals are (observed − expected) / √expected: (2 − 1.5) / √1.5 = 0.4082482905 and (6 −
    // 6.25) / 2.5 = −0.1, both printed to at most ten significant digits.
    EXPECT_EQ(PatternTableFile(c.table), CrLf({
                                             "PATTERN\tOBSERVED\tEXPECTED\tRESIDUAL",
                                             "010\t2\t1.5\t0.4082482905",
                                             "111\t6\t6.25\t-0.1",
                                             "911\t0.5\tNA\tNA",
                                         }));
}

// More than ten items: rows continue on lines whose first ten columns are
// blank, and the pattern input lists the observed complete patterns. A
// model without factors gets a factor of zero loadings there.
TEST(ResultFilesTest, LongRowsContinueAndModelsWithoutFactorsStayReadable)
{
    DataSet data;
    data.items = 12;
    data.factors = 0;
    data.covariates = 1;
    data.covariateLabels = {"LongLabelName"};
    data.covariateMeans = {1.0};
    FitResult fit;
    fit.estimates.lambda.resize(0, 12);
    fit.estimates.beta.resize(1, 12);
    for (int j = 0; j < 12; ++j) {
        fit.estimates.beta(0, j) = j / 10.0;
    }
    PatternTable table;
    table.rows = {
        {"000000000001", 1.0, 1.0}, {"000000000091", 1.0, 1.0}, {"111111111111", 1.0, 1.0}};
    // The label is cut to eight characters and padded to ten. After ten fields the row goes on
    // under ten blank columns, so twelve items give ten fields and then two.
    const std::string row = "LongLabe    0.000000  0.100000  0.200000  0.300000  0.400000  "
                            "0.500000  0.600000  0.700000  0.800000  0.900000";
    const std::string continued = "            1.000000  1.100000";
    EXPECT_EQ(ParameterFile(data, fit), CrLf({row, continued}));
    // With no factors, one NOFACTOR row of zeros keeps a loadings row in the file, and the header
    // then reports one factor although data.factors is 0.
    const std::string zeros = "NOFACTOR    0.000000  0.000000  0.000000  0.000000  0.000000  "
                              "0.000000  0.000000  0.000000  0.000000  0.000000";
    // Here only observed complete patterns are listed, so "000000000091", which holds a 9, is
    // dropped and the count is 2.
    EXPECT_EQ(PatternInputFile(data, fit, table),
              CrLf({"12 1 1", zeros, "            0.000000  0.000000", row, continued, "1",
                    "LongLabe    1.000000", "2", "000000000001", "111111111111"}));
}

// The exponent forms without a point only read back as the value, as the next test requires, if
// their digits carry five implied decimals: -314159E-7 is -3.14159e-7 and -1000000E9 is -1e10.
// This fits a sign and a two-digit exponent into ten columns.
TEST(ResultFilesTest, RowFieldsAlwaysCarryADecimalPointInTenColumns)
{
    struct Case
    {
        double value;
        const char* field;
    };
    const Case cases[] = {
        // Values the fixed form holds to six significant digits keep it.
        {0.417, "  0.417000"},
        {-1.234567, " -1.234567"},
        {12.3456789, " 12.345679"},
        {123.456, " 123.45600"},
        {99999999.0, " 99999999."},
        {0.0, "  0.000000"},
        {-0.0, "  0.000000"},
        {-99999.5, " -99999.50"},
        {0.0012, "  0.001200"},
        // Smaller or larger magnitudes go to the exponent form.
        {3.14159265e-7, "3.14159E-7"},
        {-3.14159265e-7, "-314159E-7"},
        {0.0123456789, "1.23457E-2"},
        {123456789.0, "1.234568E8"},
        {-1e-7, "-100000E-7"},
        {-1e10, "-1000000E9"},
        {2.5e-12, "250000E-12"},
        {-2.5e-12, "-25000E-11"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowField(c.value), c.field) << c.value;
    }
    EXPECT_EQ(Number(-0.0), "0");
    EXPECT_EQ(Number(std::nan("")), "NA");
    EXPECT_EQ(Number(1.0 / 3.0), "0.3333333333");
}

// Every field must read back in the pattern program as the value to six
// significant digits (five where a sign and a two-digit negative exponent
// leave no room for a sixth), across the magnitudes coefficients take.
TEST(ResultFilesTest, RowFieldsReadBackInThePatternProgram)
{
    // Powers run from −15 to 15 with mantissas of both signs. At six digits 9.9999996 rounds into
    // a new leading digit and 5.0000004 rounds to a run of trailing zeros, so both edges are
    // checked.
    for (int power = -15; power <= 15; ++power) {
        for (const double mantissa : {1.0, -1.0, 2.718281828, -9.9999996, 5.0000004}) {
            const double value = mantissa * std::pow(10.0, power);
            const std::string field = RowField(value);
            // A field of any other width would shift every later field in the fixed-column reader.
            ASSERT_EQ(field.size(), 10u) << value;
            const pattern::NumericField read = pattern::ParseNumericField(field);
            ASSERT_TRUE(read.Ok()) << field << ": " << read.problem;
            const bool roomy = value > 0.0 || power > -10;
            // The tolerance is relative; for 2.718281828e3 it allows about 0.0136.
            EXPECT_NEAR(read.value, value, std::fabs(value) * (roomy ? 5e-6 : 5e-5))
                << "\"" << field << "\"";
        }
    }
}

} // namespace
} // namespace engine
