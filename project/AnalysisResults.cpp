/*
 * Loads the result files that share one base path, reading the summary, pattern table and
 * factor-score files each on its own into one AnalysisResults record with a state and message per
 * file. The covariate means come last, from the pattern-program input. They are read only when the
 * summary was read cleanly, because its item and covariate counts are needed to check that file's
 * shape.
 */
#include "project/AnalysisResults.h"

#include "project/ResultText.h"
#include "text/TextHelpers.h"

#include <filesystem>
#include <sstream>

namespace brevol {

namespace {

std::string FileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Reads one file into `product` with `read`, setting its state and message.
template <typename Product, typename Reader>
void ReadOne(const std::string& path, ResultFileState& state, std::string& message,
             Product& product, Reader read)
{
    // A missing file sets only the state; the message and the product keep whatever they held.
    if (!Exists(path)) {
        state = ResultFileState::Missing;
        return;
    }
    std::string text;
    if (!ReadWholeFile(path, text)) {
        state = ResultFileState::Damaged;
        message = FileNameOf(path) + " cannot be read.";
        return;
    }
    product = read(text, FileNameOf(path));
    // The reader's message is copied even on success, so a clean read may still carry a note.
    state = product.ok ? ResultFileState::Read : ResultFileState::Damaged;
    message = product.message;
}

} // namespace

bool HasResultFiles(const std::string& base)
{
    return Exists(base + kSummaryExtension) || Exists(base + kPatternTableExtension) ||
           Exists(base + kFactorScoreExtension);
}

AnalysisResults LoadAnalysisResults(const std::string& base)
{
    AnalysisResults results;
    results.base = base;
    ResultSummaryReading summary;
    ReadOne(base + kSummaryExtension, results.summaryState, results.summaryMessage, summary,
            ReadResultSummary);
    // Only the summary itself moves into the record; its item and covariate counts then feed
    // ReadCovariateMeans below.
    results.summary = std::move(summary.summary);
    ReadOne(base + kPatternTableExtension, results.patternsState, results.patternsMessage,
            results.patterns, ReadPatternFrequencies);
    ReadOne(base + kFactorScoreExtension, results.scoresState, results.scoresMessage,
            results.scores, ReadFactorScores);
    std::string text;
    if (results.summaryState == ResultFileState::Read &&
        ReadWholeFile(base + kPatternInputExtension, text)) {
        if (auto means =
                ReadCovariateMeans(text, results.summary.items, results.summary.covariates)) {
            results.covariateMeans = std::move(*means);
        }
    }
    return results;
}

std::optional<std::vector<double>> ReadCovariateMeans(std::string_view text, int items,
                                                      int covariates)
{
    ResultText lines(text);
    std::string_view line;
    if (!lines.nextLine(line)) {
        return std::nullopt;
    }
    std::istringstream heading{std::string(line)};
    long long j = -1;
    long long rows = -1;
    long long c = -1;
    heading >> j >> rows >> c;
    // The heading gives the item count, row count and covariate count. A mismatch with the
    // summary, a negative row count or more than 1000 rows rejects the text.
    if (!heading || j != items || c != covariates || rows < 0 || rows > 1000) {
        return std::nullopt;
    }
    // Each coefficient row takes one line per ten items.
    const long long rowLines = (rows + c) * std::max<long long>(1, (j + 9) / 10);
    for (long long i = 0; i < rowLines; ++i) {
        if (!lines.nextLine(line)) {
            return std::nullopt;
        }
    }
    if (!lines.nextLine(line) || TrimSpaces(line) != "1") {
        return std::nullopt;
    }
    std::vector<double> means;
    for (int i = 0; i < covariates; ++i) {
        if (!lines.nextLine(line) || line.size() <= 10) {
            return std::nullopt;
        }
        const std::optional<double> value = ResultText::Number(TrimSpaces(line.substr(10)));
        // A value unequal to itself is NaN, which is rejected like an unreadable number.
        if (!value || *value != *value) {
            return std::nullopt;
        }
        means.push_back(*value);
    }
    return means;
}

} // namespace brevol
