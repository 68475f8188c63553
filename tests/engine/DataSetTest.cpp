/*
 * Checks PrepareData, which turns a read EngineInput into the DataSet the fit works on. It drops
 * rows of weight 0 or with every item missing, merges identical rows into one with a count and
 * summed weights, and rescales the weights to sum to the number of rows used. It also tallies the
 * items and averages the covariates. A second test feeds one input per fault that prevents a fit
 * and expects failure with exactly the sentence naming it. Input builds the data of both tests, so
 * each case changes only what it breaks.
 */
#include "engine/DataSet.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Two items, a constant and one covariate, sampling weights.
EngineInput Input(std::vector<std::uint8_t> responses, std::vector<double> x,
                  std::vector<double> weights)
{
    EngineInput in;
    in.title = "T";
    in.factors = 1;
    in.items = 2;
    in.covariates = 2;
    in.weightKind = 1;
    in.itemLabels = {"Q1", "Q2"};
    in.factorNames = {"F1"};
    in.covariateLabels = {"Const", "Age"};
    in.responses = std::move(responses);
    // Each row's covariates are the constant 1.0 then its value, row after row, so the length of x
    // sets the row count; responses likewise hold two items per row.
    for (const double value : x) {
        in.covariateValues.push_back(1.0);
        in.covariateValues.push_back(value);
    }
    in.weights = std::move(weights);
    return in;
}

TEST(DataSetTest, CollapsesIdenticalRowsAndNormalisesWeightsOverTheRowsUsed)
{
    // Row 4 has weight 0 and row 5 no observed response: neither is used.
    // Rows 1, 2 and 6 are alike.
    const EngineInput in = Input({1, 0, 1, 0, 9, 1, 1, 1, 9, 9, 1, 0, 0, 0},
                                 {20.0, 20.0, 30.0, 40.0, 50.0, 20.0, 20.0}, {1, 3, 2, 0, 5, 2, 2});
    const DataSetResult result = PrepareData(in);
    ASSERT_TRUE(result.ok) << result.message;
    const DataSet& d = result.data;
    EXPECT_EQ(d.rowsRead, 7);
    EXPECT_EQ(d.rowsUsed, 5);
    ASSERT_EQ(d.Distinct(), 3);
    // Rows 1, 2 and 6 merge into the first distinct row, and rows 3 and 7 follow in the order
    // first seen, which is why distinct row 1 holds row 3's 9 and 30.
    EXPECT_EQ(d.count, (std::vector<std::int64_t>{3, 1, 1}));
    // Weights 1, 3, 2, 2, 2 scaled by 5 / 10.
    EXPECT_DOUBLE_EQ(d.weight[0], 0.5 + 1.5 + 1.0);
    // squaredWeight sums the squares of the scaled weights, not the square of their sum: 0.25 +
    // 2.25 + 1.0 = 3.5.
    EXPECT_DOUBLE_EQ(d.squaredWeight[0], 0.25 + 2.25 + 1.0);
    EXPECT_DOUBLE_EQ(d.weight[1], 1.0);
    EXPECT_DOUBLE_EQ(d.weight[2], 1.0);
    EXPECT_EQ(d.Responses(1)[0], 9);
    EXPECT_DOUBLE_EQ(d.Covariates(1)[1], 30.0);
    // Per item, the counts of responses 0, 1 and 9 over the rows used, each merged row counted as
    // often as it occurred: Q1 has 0 in row 7, 1 in rows 1, 2 and 6, and 9 in row 3.
    EXPECT_EQ(d.itemCounts[0], (std::array<std::int64_t, 3>{1, 3, 1}));
    EXPECT_EQ(d.itemCounts[1], (std::array<std::int64_t, 3>{4, 1, 0}));
    EXPECT_TRUE(d.anyMissing);
    EXPECT_EQ(d.constantCovariate, 0);
    // The means cover only the rows used: 20, 20, 30, 20 and 20 average to 22, plainly or under
    // the scaled weights, and counting row 4 or 5 would raise it.
    EXPECT_DOUBLE_EQ(d.covariateMeans[0], 1.0);
    EXPECT_DOUBLE_EQ(d.covariateMeans[1], 22.0);
}

TEST(DataSetTest, RejectsWhatCannotBeFitted)
{
    struct Case
    {
        EngineInput input;
        std::string message;
    };
    EngineInput noRows = Input({}, {}, {});
    EngineInput collinear = Input({1, 0, 0, 1, 1, 1}, {2.0, 2.0, 2.0}, {1, 1, 1});
    EngineInput zero = Input({1, 0, 0, 1, 1, 1}, {0.0, 0.0, 0.0}, {1, 1, 1});
    EngineInput huge = Input({1, 0, 0, 1, 1, 1}, {2.0, -3e150, 1.0}, {1, 1, 1});
    EngineInput wide = Input({1, 0, 0, 1}, {1.0, 2.0}, {1, 1});
    // Widened to 401 items and 4 covariates, with labels, two rows of responses and values sized
    // to match, so only the coefficient count is at fault: 401 items times one factor plus four
    // covariates gives the 2005 of its message.
    wide.items = 401;
    wide.covariates = 4;
    wide.itemLabels.resize(401, "Q");
    wide.covariateLabels.resize(4, "X");
    wide.responses.assign(802, 1);
    wide.covariateValues.assign(8, 1.0);
    EngineInput tiny = Input({1, 0, 0, 1, 1, 1}, {1e-300, -2.5e-300, 0.0}, {1, 1, 1});
    EngineInput empty = Input({1, 0, 0, 1}, {1.0, 2.0}, {1, 1});
    empty.factors = 0;
    empty.covariates = 0;
    empty.factorNames.clear();
    empty.covariateLabels.clear();
    empty.covariateValues.clear();
    const Case cases[] = {
        {noRows, "The input file holds no data rows, so there is nothing to analyse."},
        {Input({1, 0, 0, 1, 9, 9}, {1, 2, 3}, {0, 0, 1}),
         "No data row can be used: every row has a weight of 0 or no observed response (all "
         "items 9)."},
        {Input({1, 0, 1, 1, 1, 9}, {1, 2, 3}, {1, 1, 1}),
         "Item Q1 has the response 1 in every row used where it is observed, so its "
         "coefficients cannot be estimated; leave the item out."},
        {Input({1, 9, 0, 9, 1, 9}, {1, 2, 3}, {1, 1, 1}),
         "Item Q2 is missing (9) in every row used, so the model cannot be fitted; leave the "
         "item out."},
        {collinear,
         "Covariate Age is a linear combination of the covariates before it (Const) in the "
         "rows used, so their effects cannot be told apart; leave one out."},
        {zero, "Covariate Age is 0 in every row used, so its effects cannot be estimated; "
               "leave it out."},
        {tiny, "Covariate Age is at most 2.5e-300 in size in every row used, which is "
               "numerically zero; rescale it (multiply it by a power of ten) or leave it out."},
        {empty, "There are no coefficients to estimate: the model has no factors and no "
                "covariates."},
        {huge, "Covariate Age is -3e+150 in data row 2; values beyond 1e+100 cannot be used, "
               "so rescale the covariate."},
        {wide, "The model has 2005 coefficients; the engine estimates at most 2000, so use "
               "fewer items, covariates or factors."},
    };
    for (const Case& c : cases) {
        const DataSetResult result = PrepareData(c.input);
        EXPECT_FALSE(result.ok) << c.message;
        EXPECT_EQ(result.message, c.message);
    }
}

} // namespace
} // namespace engine
