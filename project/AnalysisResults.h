#pragma once

#include "project/FactorScores.h"
#include "project/PatternFrequencies.h"
#include "project/ResultSummary.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// How one result file fared: absent (the engine did not write it), read, or
// damaged with a message saying where.
enum class ResultFileState
{
    Missing,
    Read,
    Damaged
};

// The result files of one analysis, as the results window shows them. Each
// file is read on its own: a damaged one leaves the others usable.
struct AnalysisResults
{
    std::string base; // the project's result base: the files are base + extension

    ResultFileState summaryState = ResultFileState::Missing;
    std::string summaryMessage;
    ResultSummary summary;

    ResultFileState patternsState = ResultFileState::Missing;
    std::string patternsMessage;
    PatternFrequencies patterns;

    ResultFileState scoresState = ResultFileState::Missing;
    std::string scoresMessage;
    FactorScores scores;

    // The covariates' means as the engine passed them to the pattern
    // program (".pri"), in the order of the summary's covariates; empty when
    // that file is missing or does not fit the summary.
    std::vector<double> covariateMeans;
};

// The extensions the results window reads, in the order it reads them.
inline constexpr const char* kSummaryExtension = ".sum";
inline constexpr const char* kPatternTableExtension = ".tab";
inline constexpr const char* kFactorScoreExtension = ".fsc";
inline constexpr const char* kPatternInputExtension = ".pri";

// Whether any file the results window shows exists for the result base.
bool HasResultFiles(const std::string& base);

// Reads the ".sum", ".tab", ".fsc" and ".pri" of the result base.
AnalysisResults LoadAnalysisResults(const std::string& base);

// The covariate means of a ".pri" text for `covariates` covariates over
// `items` items: the single profile the engine writes. Nothing when the text
// is not of that shape.
std::optional<std::vector<double>> ReadCovariateMeans(std::string_view text, int items,
                                                      int covariates);

} // namespace brevol
