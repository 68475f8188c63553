/*
 * Drives one engine run: reads BASE.brv through the passed FileAccess, parses and prepares it,
 * fits, then builds the six result texts and replaces each file. Every failure before the fit goes
 * through BadInput, which removes the other result files and writes an error report to BASE.out.
 * After the fit every write is attempted even when an earlier one fails, and any failed write
 * turns the status into kWriteFailed.
 */
#include "engine/EngineRun.h"

#include "engine/DataSet.h"
#include "engine/EngineInput.h"
#include "engine/FactorScores.h"
#include "engine/LimitedInformationFit.h"
#include "engine/PatternTable.h"
#include "engine/Report.h"
#include "engine/ResultFiles.h"
#include "engine/RotatedSolution.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Every result extension except .out, which BadInput replaces with the error report instead of
// removing.
const char* const kResultExtensions[] = {".sum", ".prm", ".pri", ".tab", ".fsc"};

int BadInput(const std::string& base, const std::string& inputName, const std::string& problem,
             FileAccess& files, std::ostream& diagnostics)
{
    diagnostics << "BREVOL: " << problem << "\n";
    for (const char* extension : kResultExtensions) {
        files.Remove(base + extension);
    }
    std::string reason;
    // If BASE.out itself cannot be written, the diagnostics line is the only record of the
    // problem; the status stays kBadInput.
    if (!files.Replace(base + ".out", ErrorReport(inputName, problem), reason)) {
        diagnostics << "BREVOL: " << base << ".out cannot be written: " << reason << "\n";
    }
    return kBadInput;
}

} // namespace

int RunEngine(const std::string& base, FileAccess& files, std::ostream& diagnostics,
              const FitOptions& options)
{
    const std::string inputPath = base + ".brv";
    // Only the file name, without folders, goes into the analyst's messages; the read failure
    // below still quotes the full path.
    const std::string inputName = std::filesystem::path(inputPath).filename().string();
    std::string bytes;
    std::string reason;
    if (!files.Read(inputPath, bytes, reason)) {
        return BadInput(base, inputName,
                        "The input file " + inputPath + " cannot be read: " + reason + ".", files,
                        diagnostics);
    }
    EngineInputResult input = ReadEngineInput(bytes, inputName);
    // The raw bytes are released once parsed, since the parsed input holds the same data again.
    bytes.clear();
    bytes.shrink_to_fit();
    if (!input.ok) {
        return BadInput(base, inputName, input.message, files, diagnostics);
    }
    const DataSetResult data = PrepareData(input.input);
    // The row map must be taken while the parsed input still holds its rows, because they are
    // emptied on the next line; it is skipped when preparation failed.
    const std::vector<int> distinctRows =
        data.ok ? DistinctRows(input.input, data.data) : std::vector<int>();
    // Frees the input's per-row vectors before the fit; only data.data and distinctRows are used
    // from here on.
    input.input = {};
    if (!data.ok) {
        return BadInput(base, inputName, data.message, files, diagnostics);
    }

    const FitResult fit = FitModel(data.data, options);
    const PatternTable table = BuildPatternTable(data.data, fit);
    const LimitedInformationFit margins = FitOnMargins(data.data, fit);
    const std::vector<RotatedSolution> rotations = RotateSolution(data.data, fit);
    // Files are replaced in this order, so BASE.out is the last one to change.
    const std::vector<std::pair<std::string, std::string>> results = {
        {".prm", ParameterFile(data.data, fit)},
        {".pri", PatternInputFile(data.data, fit, table)},
        {".tab", PatternTableFile(table)},
        {".fsc", FactorScoreFile(distinctRows, data.data, fit)},
        {".sum", SummaryFile(data.data, fit, margins, rotations)},
        {".out", Report(inputName, data.data, fit, table, margins, rotations)},
    };
    int status = kFitted;
    // A failed write does not stop the loop: the remaining files are still written.
    for (const auto& [extension, text] : results) {
        if (!files.Replace(base + extension, text, reason)) {
            diagnostics << "BREVOL: " << base << extension << " cannot be written: " << reason
                        << "\n";
            status = kWriteFailed;
        }
    }
    return status;
}

} // namespace engine
