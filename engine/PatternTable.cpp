/*
 * Builds the response-pattern table. It sums the weight of each distinct pattern and groups rows
 * by their exact covariate values and their missing-item mask. Each pattern's probability is
 * integrated once per group and mask with the fit's quadrature rule. G2 and X2 and their
 * chi-square p-values follow when only a constant covariate enters and no response is missing. A
 * work estimate decides first whether the integration is run at all.
 */
#include "engine/PatternTable.h"

#include "engine/MarginalLikelihood.h"
#include "engine/NormalDistribution.h"
#include "engine/QuadratureRule.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

// Writes each response as the digit character '0' + y, so response values must be single digits
// such as 0, 1 or 9.
std::string PatternText(const std::uint8_t* y, int items)
{
    std::string text(static_cast<std::size_t>(items), '0');
    for (int j = 0; j < items; ++j) {
        text[static_cast<std::size_t>(j)] = static_cast<char>('0' + y[j]);
    }
    return text;
}

// Keeps the 9s and turns every other digit into 0, so patterns with the same missing items share a
// mask: 1091 and 0190 both give 0090.
std::string MissingMask(const std::string& pattern)
{
    std::string mask = pattern;
    for (char& c : mask) {
        c = c == '9' ? '9' : '0';
    }
    return mask;
}

} // namespace

PatternTable BuildPatternTable(const DataSet& data, const FitResult& fit, double maxWork)
{
    PatternTable table;
    const int items = data.items;
    const std::size_t nc = static_cast<std::size_t>(data.covariates);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Patterns and their observed frequencies.
    std::map<std::string, std::size_t> index;
    for (int g = 0; g < data.Distinct(); ++g) {
        index.try_emplace(PatternText(data.Responses(g), items), 0);
    }
    // std::map iterates in key order, so numbering the patterns here yields rows in ascending
    // pattern order; expected stays NaN until integrated.
    for (auto& [pattern, position] : index) {
        position = table.rows.size();
        table.rows.push_back({pattern, 0.0, nan});
    }
    // Covariate groups, with the weight of their rows per missing-item mask.
    struct Group
    {
        std::vector<double> covariates;
        std::map<std::string, double> weightByMask;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> groupIndex;
    for (int g = 0; g < data.Distinct(); ++g) {
        const std::string pattern = PatternText(data.Responses(g), items);
        const double w = data.weight[static_cast<std::size_t>(g)];
        table.rows[index[pattern]].observed += w;
        // The raw bytes of the covariate values form the key, so only bitwise-equal rows share a
        // group; 0.0 and -0.0 fall into different groups.
        const std::string key(reinterpret_cast<const char*>(data.Covariates(g)),
                              nc * sizeof(double));
        const auto [it, inserted] = groupIndex.try_emplace(key, groups.size());
        if (inserted) {
            groups.push_back(
                {std::vector<double>(data.Covariates(g), data.Covariates(g) + nc), {}});
        }
        // Only patterns with this mask can arise from these rows, so the group's weight is kept
        // per mask.
        groups[it->second].weightByMask[MissingMask(pattern)] += w;
    }

    // The work: one integral per (group, pattern) whose mask occurs in the group.
    std::vector<std::vector<std::size_t>> patternsOfMask;
    std::map<std::string, std::size_t> maskIndex;
    // For each mask, patternsOfMask lists the table rows carrying it, and maskIndex leads from the
    // mask to that list.
    for (std::size_t p = 0; p < table.rows.size(); ++p) {
        const auto [it, inserted] =
            maskIndex.try_emplace(MissingMask(table.rows[p].pattern), patternsOfMask.size());
        if (inserted) {
            patternsOfMask.emplace_back();
        }
        patternsOfMask[it->second].push_back(p);
    }
    double integrals = 0.0;
    for (const Group& group : groups) {
        for (const auto& [mask, weight] : group.weightByMask) {
            integrals += static_cast<double>(patternsOfMask[maskIndex[mask]].size());
        }
    }
    const double nodes = static_cast<double>(MakeRule(data.factors, fit.pointsPerFactor).size());
    // Cost in item-node evaluations: 500 integrals on a 21-node rule with 10 items come to
    // 105,000.
    if (integrals * nodes * items > maxWork) {
        table.note = "The expected frequencies were not computed: the covariates take " +
                     std::to_string(groups.size()) +
                     " different values, which would take too long to integrate over for "
                     "every pattern.";
        return table;
    }

    const ModelShape shape(data.items, data.factors, data.covariates);
    MarginalLikelihood likelihood(data, shape, MakeRule(data.factors, fit.pointsPerFactor));
    // Reset from NaN so that the sums below can accumulate.
    for (PatternRow& row : table.rows) {
        row.expected = 0.0;
    }
    for (const Group& group : groups) {
        for (const auto& [mask, weight] : group.weightByMask) {
            const std::vector<std::size_t>& members = patternsOfMask[maskIndex[mask]];
            // Concatenates the member patterns, items digits each, so one LogProbabilities call
            // returns one value per member in the same order.
            std::vector<std::uint8_t> patterns;
            patterns.reserve(members.size() * static_cast<std::size_t>(items));
            for (const std::size_t p : members) {
                for (const char c : table.rows[p].pattern) {
                    patterns.push_back(static_cast<std::uint8_t>(c - '0'));
                }
            }
            const std::vector<double> logP =
                likelihood.LogProbabilities(patterns, group.covariates.data(), fit.estimates);
            for (std::size_t i = 0; i < members.size(); ++i) {
                table.rows[members[i]].expected += weight * std::exp(logP[i]);
            }
        }
    }
    table.expectedComputed = true;

    // The statistics apply only with no covariates, or one covariate whose constantCovariate is 0.
    const bool onlyConstant =
        data.covariates == 0 || (data.covariates == 1 && data.constantCovariate == 0);
    if (!onlyConstant || data.anyMissing) {
        table.note = "G2 and X2 are given only for models without covariates other than a "
                     "constant and without missing responses.";
        return table;
    }
    double expectedObserved = 0.0;
    for (const PatternRow& row : table.rows) {
        // Unobserved patterns have no row here and add nothing to G2, since O ln(O / E) tends to 0
        // as O does.
        table.likelihoodRatio += 2.0 * row.observed * std::log(row.observed / row.expected);
        table.pearson +=
            (row.observed - row.expected) * (row.observed - row.expected) / row.expected;
        expectedObserved += row.expected;
    }
    // Patterns never observed add (0 - E)^2 / E = E each: their total is
    // the expected frequency the observed patterns leave over.
    table.pearson += std::max(0.0, static_cast<double>(data.rowsUsed) - expectedObserved);
    // 2^J - 1 cell probabilities are free: 5 items and 10 parameters give 32 - 1 - 10 = 21.
    table.degreesOfFreedom =
        std::ldexp(1.0, items) - 1.0 - static_cast<double>(fit.parameters.size());
    table.goodnessOfFit = true;
    if (table.degreesOfFreedom > 0.0) {
        table.likelihoodRatioP = ChiSquareUpperTail(table.likelihoodRatio, table.degreesOfFreedom);
        table.pearsonP = ChiSquareUpperTail(table.pearson, table.degreesOfFreedom);
    } else {
        table.likelihoodRatioP = nan;
        table.pearsonP = nan;
    }
    return table;
}

} // namespace engine
