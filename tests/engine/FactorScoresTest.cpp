#include "engine/FactorScores.h"

#include "SimulatedData.h"
#include "engine/MarginalLikelihood.h"
#include "engine/QuadratureRule.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Posterior mean and standard deviation of theta for one row by brute
// force: the midpoint rule on a regular grid over [-8, 8] in each factor
// (exponentially accurate for this smooth, rapidly decaying integrand).
void BruteForceMoments(const DataSet& data, int g, const ModelParameters& p, int steps,
                       std::vector<double>& mean, std::vector<double>& sd)
{
    const int factors = data.factors;
    const double h = 16.0 / steps;
    std::vector<int> index(static_cast<std::size_t>(factors), 0);
    std::vector<double> theta(static_cast<std::size_t>(factors));
    std::vector<double> first(static_cast<std::size_t>(factors), 0.0);
    std::vector<double> second(static_cast<std::size_t>(factors), 0.0);
    double total = 0.0;
    for (;;) {
        double log = 0.0;
        for (int f = 0; f < factors; ++f) {
            theta[f] = -8.0 + (index[f] + 0.5) * h;
            log -= 0.5 * theta[f] * theta[f];
        }
        for (int j = 0; j < data.items; ++j) {
            const int y = data.Responses(g)[j];
            if (y == 9) {
                continue;
            }
            double u = 0.0;
            for (int c = 0; c < data.covariates; ++c) {
                u += data.Covariates(g)[c] * p.beta(c, j);
            }
            for (int f = 0; f < factors; ++f) {
                u += p.lambda(f, j) * theta[f];
            }
            log += std::log(0.5 * std::erfc(-(y == 1 ? u : -u) / std::sqrt(2.0)));
        }
        const double w = std::exp(log);
        total += w;
        for (int f = 0; f < factors; ++f) {
            first[f] += w * theta[f];
            second[f] += w * theta[f] * theta[f];
        }
        int f = factors - 1;
        while (f >= 0 && ++index[f] == steps) {
            index[f--] = 0;
        }
        if (f < 0) {
            break;
        }
    }
    mean.resize(static_cast<std::size_t>(factors));
    sd.resize(static_cast<std::size_t>(factors));
    for (int f = 0; f < factors; ++f) {
        mean[f] = first[f] / total;
        sd[f] = std::sqrt(second[f] / total - mean[f] * mean[f]);
    }
}

std::vector<std::vector<std::string>> Fields(const std::string& text)
{
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        std::vector<std::string> fields;
        std::istringstream line(text.substr(start, end - start));
        for (std::string field; std::getline(line, field, '\t');) {
            fields.push_back(field);
        }
        lines.push_back(fields);
        start = end + 2;
    }
    return lines;
}

// Each row's scores against an independent computation, with the grid a
// fit of that size would report its log-likelihood on (the coarsest it
// may use): one and two factors against a brute-force grid, four (a sparse
// grid) against the product Gauss-Hermite rule of 15 points per factor.
// Missing responses leave their items out of the row's posterior; a row
// that did not enter the fit gets NA throughout.
TEST(FactorScoresTest, ScoresAgreeWithFineIntegrationAndSkippedRowsAreNa)
{
    struct Case
    {
        int factors;
        int rows;
        int steps; // of the brute-force grid per factor; 0: product rule instead
    };
    for (const Case c : {Case{1, 30, 1600}, Case{2, 12, 320}, Case{4, 8, 0}}) {
        const test::Simulation s = test::Simulate(c.rows, 6, c.factors, 2, 5, 0.15);
        FitResult fit;
        fit.estimates = s.truth;
        fit.pointsPerFactor = c.factors >= 4 ? SparseAccuratePointsPerFactor(c.factors, c.rows)
                                             : AccuratePointsPerFactor(c.factors, c.rows);
        std::vector<int> rows;
        for (int g = 0; g < s.data.Distinct(); ++g) {
            rows.push_back(g);
            if (g == 1) {
                rows.push_back(-1);
            }
        }
        const auto lines = Fields(FactorScoreFile(rows, s.data, fit));
        ASSERT_EQ(lines.size(), rows.size() + 1);
        ASSERT_EQ(lines[0].size(), 1u + 2u * c.factors);
        EXPECT_EQ(lines[0][0], "ROW");
        EXPECT_EQ(lines[0][1], "EAP F1");
        EXPECT_EQ(lines[0][1 + c.factors], "SD F1");

        std::vector<double> fineMeans;
        std::vector<double> fineDeviations;
        if (c.steps == 0) {
            const ModelShape shape(6, c.factors, 2);
            MarginalLikelihood(s.data, shape, MakeProductRule(c.factors, 15))
                .PosteriorMoments(s.truth, fineMeans, fineDeviations);
        }
        double worst = 0.0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::vector<std::string>& line = lines[i + 1];
            EXPECT_EQ(line[0], std::to_string(i + 1));
            if (rows[i] < 0) {
                for (std::size_t k = 1; k < line.size(); ++k) {
                    EXPECT_EQ(line[k], "NA");
                }
                continue;
            }
            std::vector<double> mean;
            std::vector<double> sd;
            if (c.steps > 0) {
                BruteForceMoments(s.data, rows[i], s.truth, c.steps, mean, sd);
            } else {
                const std::size_t at = static_cast<std::size_t>(rows[i] * c.factors);
                mean.assign(fineMeans.begin() + at, fineMeans.begin() + at + c.factors);
                sd.assign(fineDeviations.begin() + at, fineDeviations.begin() + at + c.factors);
            }
            for (int f = 0; f < c.factors; ++f) {
                const double eap = std::atof(line[1 + f].c_str());
                const double deviation = std::atof(line[1 + c.factors + f].c_str());
                EXPECT_NEAR(eap, mean[f], 1e-4) << c.factors << " factors, row " << i + 1;
                EXPECT_NEAR(deviation, sd[f], 1e-4) << c.factors << " factors, row " << i + 1;
                worst = std::max({worst, std::fabs(eap - mean[f]), std::fabs(deviation - sd[f])});
            }
        }
        std::printf("  %d factor(s), %d points per factor: largest error %.1e\n", c.factors,
                    fit.pointsPerFactor, worst);
    }
}

// The exact bytes: header, tab-separated fields, CR LF, NA for a row left
// out, and one distinct row standing for two identical input rows.
TEST(FactorScoresTest, FileLayout)
{
    test::Simulation s = test::Simulate(3, 2, 1, 1, 9);
    s.data.factorNames = {"Ability"};
    FitResult fit;
    fit.estimates = s.truth;
    fit.pointsPerFactor = 21;
    const std::string text = FactorScoreFile({0, -1, 0}, s.data, fit);
    const std::size_t first = text.find("\r\n") + 2;
    const std::size_t second = text.find("\r\n", first) + 2;
    const std::size_t third = text.find("\r\n", second) + 2;
    EXPECT_EQ(text.substr(0, first), "ROW\tEAP Ability\tSD Ability\r\n");
    EXPECT_EQ(text.substr(second, third - second), "2\tNA\tNA\r\n");
    EXPECT_EQ(text.substr(first, 2), "1\t");
    EXPECT_EQ("3" + text.substr(first + 1, second - first - 1), text.substr(third));
}

} // namespace
} // namespace engine
