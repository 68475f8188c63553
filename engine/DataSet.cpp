/*
 * Turns the rows read from the input file into the data set the model is fitted to, or into the
 * first reason it cannot be fitted. PrepareData rejects oversized covariates and weights. It keeps
 * rows with positive weight and at least one observed response, and rescales their weights to sum
 * to the number of rows used. It merges rows whose bytes agree into distinct rows keyed by RowKey.
 * After the coefficient count from ModelShape passes, CheckItems runs, and CheckCovariates runs
 * only if CheckItems passes; both read the collapsed rows and stop at the first item or covariate
 * that fails.
 */
#include "engine/DataSet.h"

#include "engine/ModelShape.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

// The second derivatives of more coefficients than this take too much memory.
constexpr int kMaxCoefficients = 2000;

// Beyond this, squares and cross-products of covariate values, and sums of
// weights, could overflow.
constexpr double kMaxCovariateMagnitude = 1e100;
// A covariate whose values all lie below this is numerically zero.
constexpr double kMinCovariateMagnitude = 1e-100;

// Prints with %g, so 1e101 appears as 1e+101 and the message stays short; 32 bytes is more than
// any %g output of a double needs.
std::string FormatLarge(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Rows are identical when their responses and covariate values agree bit for bit.
std::string RowKey(const std::uint8_t* responses, int items, const double* covariates,
                   int nCovariates)
{
    // The response bytes come first, then the raw bytes of the doubles. Both lengths are fixed by
    // the counts, so two rows give equal keys only when every byte agrees. Values that are equal
    // but encoded differently, such as 0.0 and -0.0, give different keys and stay separate
    // distinct rows.
    std::string key(reinterpret_cast<const char*>(responses), static_cast<std::size_t>(items));
    key.append(reinterpret_cast<const char*>(covariates),
               static_cast<std::size_t>(nCovariates) * sizeof(double));
    return key;
}

brevol::Result CheckItems(const DataSet& data)
{
    for (int j = 0; j < data.items; ++j) {
        const auto& counts = data.itemCounts[static_cast<std::size_t>(j)];
        const std::string& label = data.itemLabels[static_cast<std::size_t>(j)];
        // Counts 0 and 1 are the two responses, so their sum is zero only when every used row has
        // 9 for this item.
        if (counts[0] + counts[1] == 0) {
            return brevol::Result::Failure(
                "Item " + label +
                " is missing (9) in every row used, so the model cannot be "
                "fitted; leave the item out.");
        }
        // Only one of the two responses occurs where the item is observed; the message names the
        // one that occurs.
        if (counts[0] == 0 || counts[1] == 0) {
            return brevol::Result::Failure("Item " + label + " has the response " +
                                           (counts[0] == 0 ? "1" : "0") +
                                           " in every row used where it is observed, so its "
                                           "coefficients cannot be estimated; leave the item out.");
        }
    }
    return brevol::Result::Success();
}

// Cholesky of the weighted cross-products scaled to a unit diagonal: a
// pivot that vanishes marks a covariate that the earlier ones reproduce.
brevol::Result CheckCovariates(const DataSet& data)
{
    const int nc = data.covariates;
    Eigen::MatrixXd cross = Eigen::MatrixXd::Zero(nc, nc);
    for (int g = 0; g < data.Distinct(); ++g) {
        const Eigen::Map<const Eigen::VectorXd> x(data.Covariates(g), nc);
        // Only the lower triangle is accumulated. Each distinct row adds its summed weight times x
        // xᵀ, which equals adding each of the rows it stands for once.
        cross.selfadjointView<Eigen::Lower>().rankUpdate(x,
                                                         data.weight[static_cast<std::size_t>(g)]);
    }
    // Copies the lower triangle into the upper one, so that cross is the full symmetric matrix
    // before it is scaled.
    cross = cross.selfadjointView<Eigen::Lower>();
    for (int c = 0; c < nc; ++c) {
        double largest = 0.0;
        for (int g = 0; g < data.Distinct(); ++g) {
            largest = std::max(largest, std::fabs(data.Covariates(g)[c]));
        }
        const std::string& label = data.covariateLabels[static_cast<std::size_t>(c)];
        // These tests run before the scaling below, which divides by the square root of each
        // diagonal entry and so needs every diagonal entry to be positive.
        if (largest == 0.0) {
            return brevol::Result::Failure("Covariate " + label +
                                           " is 0 in every row used, so its effects cannot be "
                                           "estimated; leave it out.");
        }
        // Squares of such values vanish, and their effects would be too large to compute.
        if (largest < kMinCovariateMagnitude || !(cross(c, c) > 0.0)) {
            return brevol::Result::Failure(
                "Covariate " + label + " is at most " + FormatLarge(largest) +
                " in size in every row used, which is numerically zero; "
                "rescale it (multiply it by a power of ten) or leave it out.");
        }
    }
    // Scaling row and column c by 1/sqrt(cross(c,c)) gives a unit diagonal, so the 1e-10 pivot
    // threshold does not depend on each covariate's units: x and 1000x give the same scaled
    // matrix.
    const Eigen::VectorXd scale = cross.diagonal().cwiseSqrt().cwiseInverse();
    const Eigen::MatrixXd unit = scale.asDiagonal() * cross * scale.asDiagonal();
    Eigen::MatrixXd factor = Eigen::MatrixXd::Zero(nc, nc);
    for (int c = 0; c < nc; ++c) {
        // The pivot is what remains of covariate c's unit diagonal once the part the covariates
        // before it reproduce is removed; at c = 0 it is 1. Example: if covariate 1 is twice
        // covariate 0, every scaled entry is 1, factor(1,0) is 1, and the pivot is 1 - 1 = 0, so
        // covariate 1 is reported.
        double pivot = unit(c, c) - factor.row(c).head(c).squaredNorm();
        if (pivot < 1e-10) {
            return brevol::Result::Failure(
                "Covariate " + data.covariateLabels[static_cast<std::size_t>(c)] +
                " is a linear combination of the covariates before it (" +
                (c == 1 ? data.covariateLabels[0] : "the first " + std::to_string(c)) +
                ") in the rows used, so their effects cannot be told apart; leave one out.");
        }
        pivot = std::sqrt(pivot);
        factor(c, c) = pivot;
        for (int r = c + 1; r < nc; ++r) {
            // Fills column c of the lower-triangular factor below the diagonal; the later pivots
            // read these entries through factor.row(r).head(c).
            factor(r, c) = (unit(r, c) - factor.row(r).head(c).dot(factor.row(c).head(c))) / pivot;
        }
    }
    return brevol::Result::Success();
}

} // namespace

DataSetResult PrepareData(const EngineInput& input)
{
    DataSetResult result;
    DataSet& data = result.data;
    data.title = input.title;
    data.items = input.items;
    data.factors = input.factors;
    data.covariates = input.covariates;
    data.weightKind = input.weightKind;
    data.newtonCycles = input.newtonCycles;
    data.itemLabels = input.itemLabels;
    data.factorNames = input.factorNames;
    data.covariateLabels = input.covariateLabels;
    data.rowsRead = input.Rows();
    data.itemCounts.assign(static_cast<std::size_t>(input.items), {0, 0, 0});

    const std::size_t items = static_cast<std::size_t>(input.items);
    const std::size_t nc = static_cast<std::size_t>(input.covariates);
    // covariateValues holds the rows one after another, nc values each, so index i is covariate i
    // % nc of data row i / nc + 1. For nc = 3, i = 7 is the second covariate of row 3.
    for (std::size_t i = 0; i < input.covariateValues.size(); ++i) {
        if (std::fabs(input.covariateValues[i]) > kMaxCovariateMagnitude) {
            result.ok = false;
            result.message = "Covariate " + input.covariateLabels[i % nc] + " is " +
                             FormatLarge(input.covariateValues[i]) + " in data row " +
                             std::to_string(i / nc + 1) +
                             "; values beyond 1e+100 cannot be used, so rescale the covariate.";
            return result;
        }
    }
    // Only the upper bound is tested here; rows whose weight is 0 or less are dropped by the
    // selection below.
    for (std::size_t i = 0; i < input.weights.size(); ++i) {
        if (input.weights[i] > kMaxCovariateMagnitude) {
            result.ok = false;
            result.message = std::string(input.weightKind == 2 ? "The response frequency"
                                                               : "The sampling weight") +
                             " is " + FormatLarge(input.weights[i]) + " in data row " +
                             std::to_string(i + 1) +
                             "; values beyond 1e+100 cannot be used, so rescale the weights.";
            return result;
        }
    }
    std::vector<std::int64_t> used;
    double weightSum = 0.0;
    for (std::int64_t i = 0; i < input.Rows(); ++i) {
        const std::size_t row = static_cast<std::size_t>(i);
        const std::uint8_t* y = input.responses.data() + row * items;
        bool observed = false;
        for (std::size_t j = 0; j < items; ++j) {
            observed = observed || y[j] != 9;
        }
        // A row is used only when some item is not 9 and its weight is positive; the weights of
        // the used rows are summed for the normalisation.
        if (observed && input.weights[row] > 0.0) {
            used.push_back(i);
            weightSum += input.weights[row];
        }
    }
    // These checks guard the division by weightSum below. The message depends on whether the file
    // had no rows at all or only rows that cannot be used.
    if (used.empty() || !(weightSum > 0.0) || !std::isfinite(weightSum)) {
        result.ok = false;
        result.message =
            input.Rows() == 0
                ? "The input file holds no data rows, so there is nothing to analyse."
                : "No data row can be used: every row has a weight of 0 or no observed "
                  "response (all items 9).";
        return result;
    }
    data.rowsUsed = static_cast<std::int64_t>(used.size());
    // Normalised weight = weight × rowsUsed / weightSum, so the normalised weights sum to
    // rowsUsed. Three used rows with weights 2, 2 and 4 give 0.75, 0.75 and 1.5.
    const double scale = static_cast<double>(data.rowsUsed) / weightSum;

    std::unordered_map<std::string, int> distinct;
    data.covariateMeans.assign(nc, 0.0);
    for (const std::int64_t i : used) {
        const std::size_t row = static_cast<std::size_t>(i);
        const std::uint8_t* y = input.responses.data() + row * items;
        const double* x = input.covariateValues.data() + row * nc;
        const double w = input.weights[row] * scale;
        for (std::size_t j = 0; j < items; ++j) {
            // Index 2 counts the missing code 9; otherwise the response, 0 or 1, serves as its own
            // index.
            ++data.itemCounts[j][y[j] == 9 ? 2 : y[j]];
            data.anyMissing = data.anyMissing || y[j] == 9;
        }
        for (std::size_t c = 0; c < nc; ++c) {
            // Because the normalised weights sum to rowsUsed, dividing these sums by rowsUsed
            // below gives the weighted mean.
            data.covariateMeans[c] += w * x[c];
        }
        const auto [it, inserted] =
            distinct.try_emplace(RowKey(y, input.items, x, input.covariates), data.Distinct());
        if (inserted) {
            data.responses.insert(data.responses.end(), y, y + items);
            data.covariateValues.insert(data.covariateValues.end(), x, x + nc);
            data.weight.push_back(0.0);
            data.squaredWeight.push_back(0.0);
            data.count.push_back(0);
        }
        const std::size_t g = static_cast<std::size_t>(it->second);
        // The distinct row accumulates the weight, squared weight and count of every used row that
        // matches it.
        data.weight[g] += w;
        data.squaredWeight[g] += w * w;
        ++data.count[g];
    }
    for (double& mean : data.covariateMeans) {
        mean /= static_cast<double>(data.rowsUsed);
    }
    // Stops at the first covariate that has the same non-zero value in every distinct row,
    // compared exactly against distinct row 0. Every used row matches some distinct row, so this
    // is the same as every used row. A column of zeros is never chosen.
    for (std::size_t c = 0; c < nc && data.constantCovariate < 0; ++c) {
        const double first = data.covariateValues[c];
        bool constant = first != 0.0;
        for (int g = 1; g < data.Distinct() && constant; ++g) {
            constant = data.Covariates(g)[c] == first;
        }
        if (constant) {
            data.constantCovariate = static_cast<int>(c);
        }
    }

    // The size limit is tested before the item and covariate checks, so an oversized model is
    // reported without building its cross-product matrix.
    const ModelShape shape(data.items, data.factors, data.covariates);
    if (shape.Count() == 0) {
        result.ok = false;
        result.message = "There are no coefficients to estimate: the model has no factors and "
                         "no covariates.";
        return result;
    }
    if (shape.Count() > kMaxCoefficients) {
        result.ok = false;
        result.message = "The model has " + std::to_string(shape.Count()) +
                         " coefficients; the engine estimates at most " +
                         std::to_string(kMaxCoefficients) +
                         ", so use fewer items, covariates or factors.";
        return result;
    }
    brevol::Result check = CheckItems(data);
    if (check.ok) {
        check = CheckCovariates(data);
    }
    if (!check.ok) {
        result.ok = false;
        result.message = check.message;
    }
    return result;
}

} // namespace engine
