// Fuzzes the readers of the engine's result files as the results window
// uses them: any bytes are read as a summary, a pattern table, a factor score
// file and a pattern input; what reads is then walked the way the window's
// panes walk it.
#include "project/AnalysisResults.h"
#include "project/FactorScores.h"
#include "project/PatternFrequencies.h"
#include "project/ResultSummary.h"
#include "project/ScoreHistogram.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace brevol;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const ResultSummaryReading summary = ReadResultSummary(bytes, "fuzz.sum");
    if (summary.ok) {
        const ResultSummary& s = summary.summary;
        const auto items = s.itemLabels();
        const auto factors = s.factorNames();
        const auto covariates = s.covariateNames();
        for (int row = 0; row < s.factors + s.covariates; ++row) {
            for (int item = 0; item < s.items; ++item) {
                (void)s.coefficient(row, item);
            }
        }
        (void)s.hasRotation("OBLIMIN");
        (void)ReadCovariateMeans(bytes, s.items, s.covariates);
        (void)items;
        (void)factors;
        (void)covariates;
    }

    const PatternFrequencies patterns = ReadPatternFrequencies(bytes, "fuzz.tab");
    (void)LargestResiduals(patterns.rows, 10);

    const FactorScores scores = ReadFactorScores(bytes, "fuzz.fsc");
    for (int f = 0; f < scores.factors(); ++f) {
        std::vector<double> column;
        for (std::size_t row = 0; row < scores.rows.size(); ++row) {
            column.push_back(scores.mean(row, f));
            (void)scores.deviation(row, f);
        }
        (void)ScoreHistogram(column);
    }

    if (size > 2) {
        (void)ReadCovariateMeans(bytes.substr(2), data[0] % 40, data[1] % 6);
    }
    return 0;
}
