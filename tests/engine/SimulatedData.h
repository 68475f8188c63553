/*
 * Builds data sets from the model with known coefficients, returning the coefficients beside the
 * DataSet. Draws turns a seeded mt19937 into uniform and, by Box-Muller, normal variates. Simulate
 * draws every coefficient before any row, so the seed and the fixed order of draws decide every
 * value. A response is 1 when covariate effects plus loaded factor scores plus a standard normal
 * error is positive.
 */
#pragma once

#include "engine/DataSet.h"
#include "engine/ModelShape.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace engine::test {

// Data drawn from the model with known coefficients. Draws come from
// mt19937 (fully specified) through Box-Muller, so they are the same with
// every compiler and library.
struct Simulation
{
    DataSet data;
    ModelParameters truth;
};

class Draws
{
public:
    explicit Draws(unsigned seed) : m_engine(seed) {}
    // Adding 0.5 before dividing by 2^32 keeps the result strictly inside (0, 1): an output of 0
    // gives about 1.2e-10, so the log in Normal never sees zero.
    double Uniform() { return (static_cast<double>(m_engine()) + 0.5) / 4294967296.0; }
    double Normal()
    {
        // Each Box-Muller step yields two normals; the sine one is kept for the next call, so
        // calls alternate between drawing and returning the spare.
        if (m_haveSpare) {
            m_haveSpare = false;
            return m_spare;
        }
        const double radius = std::sqrt(-2.0 * std::log(Uniform()));
        const double angle = 6.283185307179586 * Uniform();
        m_spare = radius * std::sin(angle);
        m_haveSpare = true;
        return radius * std::cos(angle);
    }

private:
    std::mt19937 m_engine;
    bool m_haveSpare = false;
    double m_spare = 0.0;
};

// Rows with a constant first covariate and standard normal further ones;
// loadings on the first factor between 0.6 and 1.6, on the others between
// -0.7 and 0.8 (zero above the diagonal), effects of the constant between
// -1.2 and 1.2, of the other covariates between -0.5 and 0.5. A response is
// missing (9) with probability missingShare.
inline Simulation Simulate(int rows, int items, int factors, int covariates, unsigned seed,
                           double missingShare = 0.0)
{
    Draws draws(seed);
    Simulation s;
    s.truth.beta.resize(covariates, items);
    s.truth.lambda = Eigen::MatrixXd::Zero(factors, items);
    for (int j = 0; j < items; ++j) {
        for (int c = 0; c < covariates; ++c) {
            s.truth.beta(c, j) = c == 0 ? -1.2 + 2.4 * draws.Uniform() : -0.5 + draws.Uniform();
        }
        // f <= j leaves lambda zero where the factor index exceeds the item index, so Q1 loads
        // only on F1 and Q2 on F1 and F2.
        for (int f = 0; f < factors && f <= j; ++f) {
            s.truth.lambda(f, j) = f == 0 ? 0.6 + draws.Uniform() : -0.7 + 1.5 * draws.Uniform();
        }
    }
    DataSet& d = s.data;
    d.title = "Simulated";
    d.items = items;
    d.factors = factors;
    d.covariates = covariates;
    d.newtonCycles = 25;
    d.rowsRead = d.rowsUsed = rows;
    d.itemCounts.assign(static_cast<std::size_t>(items), {0, 0, 0});
    d.covariateMeans.assign(static_cast<std::size_t>(covariates), 0.0);
    d.constantCovariate = covariates > 0 ? 0 : -1;
    for (int j = 0; j < items; ++j) {
        d.itemLabels.push_back("Q" + std::to_string(j + 1));
    }
    for (int f = 0; f < factors; ++f) {
        d.factorNames.push_back("F" + std::to_string(f + 1));
    }
    for (int c = 0; c < covariates; ++c) {
        d.covariateLabels.push_back(c == 0 ? "Const" : "X" + std::to_string(c));
    }
    std::vector<double> x(static_cast<std::size_t>(covariates));
    std::vector<double> theta(static_cast<std::size_t>(factors));
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < covariates; ++c) {
            // The constant takes no draw. Each mean adds x / rows per row, so it ends as the
            // sample mean.
            x[static_cast<std::size_t>(c)] = c == 0 ? 1.0 : draws.Normal();
            d.covariateMeans[static_cast<std::size_t>(c)] += x[static_cast<std::size_t>(c)] / rows;
        }
        for (double& t : theta) {
            t = draws.Normal();
        }
        bool observed = false;
        for (int j = 0; j < items; ++j) {
            double z = draws.Normal();
            for (int c = 0; c < covariates; ++c) {
                z += x[static_cast<std::size_t>(c)] * s.truth.beta(c, j);
            }
            for (int f = 0; f < factors; ++f) {
                z += theta[static_cast<std::size_t>(f)] * s.truth.lambda(f, j);
            }
            std::uint8_t y = z > 0.0 ? 1 : 0;
            // The uniform is drawn only when missingShare is positive, so without missingness the
            // draw sequence is unchanged. The last item stays observed when every earlier one was
            // missing, so no row is wholly missing.
            if (missingShare > 0.0 && draws.Uniform() < missingShare &&
                (observed || j + 1 < items)) {
                y = 9;
                d.anyMissing = true;
            } else {
                observed = true;
            }
            // Index 0 or 1 counts that response; index 2 counts a missing one.
            ++d.itemCounts[static_cast<std::size_t>(j)][y == 9 ? 2 : y];
            d.responses.push_back(y);
        }
        // Responses and covariate values are stored row after row, and every row has weight,
        // squared weight and count 1.
        d.covariateValues.insert(d.covariateValues.end(), x.begin(), x.end());
        d.weight.push_back(1.0);
        d.squaredWeight.push_back(1.0);
        d.count.push_back(1);
    }
    return s;
}

} // namespace engine::test
