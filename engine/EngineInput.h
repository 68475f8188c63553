#pragma once

#include "engine/ColumnFormat.h"
#include "fileio/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Everything the workbench's engine input file holds: the model settings,
// the names, the column formats and the data rows.
struct EngineInput
{
    static constexpr int kMaxFactors = 5;
    static constexpr int kMaxItems = 500;
    static constexpr int kMaxCovariates = 200;

    std::string title;
    int factors = 0;
    int items = 0;
    int covariates = 0;
    int newtonCycles = 0; // caps the Newton cycles after the EM phase; 0: EM only
    int weightKind = 0;   // 0 none, 1 sampling weights, 2 relative response frequencies

    std::vector<std::string> itemLabels;      // trimmed; "Item j" where blank
    std::vector<std::string> factorNames;     // trimmed; "Factor f" where blank
    std::vector<std::string> covariateLabels; // trimmed; "Cov c" where blank
    std::vector<ColumnFormat> formats;        // items, covariates, then the weight column

    // The data rows, row by row: each item's response (0, 1 or 9), each
    // covariate's value, and the weight (1 when there is no weight column).
    std::vector<std::uint8_t> responses; // rows x items
    std::vector<double> covariateValues; // rows x covariates
    std::vector<double> weights;         // rows

    std::int64_t Rows() const { return static_cast<std::int64_t>(weights.size()); }
};

struct EngineInputResult : brevol::Result
{
    EngineInput input;
};

// Reads the engine input file from its bytes (CR LF or LF line ends). Every
// fault is reported in one sentence naming the file (fileName, as the
// analyst knows it), the line and, for data, the row and column label: a
// missing or malformed line, a count out of range, a format line that does
// not describe the columns, a blank or non-numeric field, a response other
// than 0, 1 or 9, a negative weight, or a row count that differs from the
// rows present.
EngineInputResult ReadEngineInput(std::string_view bytes, const std::string& fileName);

} // namespace engine
