#pragma once

#include "pattern/PatternModel.h"
#include "pattern/QuadratureGrid.h"

#include <vector>

namespace pattern {

// The probability of every response pattern under every covariate profile,
// with the factors integrated out over the quadrature grid and, per profile,
// rescaled so that the listed patterns' probabilities sum to 1.
//
// Results are laid out pattern by pattern: PROB(p, k) at p * nProf + k.
class PatternCalculator
{
public:
    // Item probabilities are held off 0 and 1 by these clamps before their
    // logarithm is taken.
    static constexpr double kClampZ = 8.0;
    static constexpr double kLowProbability = 1.0E-11;
    static constexpr double kHighProbability = 0.999999999;

    explicit PatternCalculator(const PatternModel& model);

    const QuadratureGrid& Grid() const { return m_grid; }

    // Evaluates the normal probability of every item at every grid point for
    // every pattern anew: the reference the fast path must match bit for bit.
    std::vector<double> Straightforward() const;

    // Computes each item's log-probabilities of a one and a zero response once
    // per profile and grid point and sums them per pattern in item order, so
    // every result equals Straightforward() exactly.
    std::vector<double> Fast() const;

    // Probability of a one response at linear predictor z.
    static double OneProbability(double z);

private:
    double LinearPredictor(int profile, int item, int point) const;
    void NormalisePerProfile(std::vector<double>& prob) const;

    const PatternModel& m_model;
    QuadratureGrid m_grid;
};

} // namespace pattern
