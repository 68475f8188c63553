// Time of the data check and the engine input file for the largest sheet the
// engine was designed for: 32,767 rows x 50 columns.

#include "project/DataCheck.h"
#include "project/EngineInput.h"
#include "project/ProjectOperations.h"
#include "support/UserInterface.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

namespace {

// Columns 1 to 10 hold responses, 11 to 49 covariates, and 50 the weight.
constexpr int kRows = 32767;
constexpr int kResponses = 10;
constexpr int kCovariates = 39; // plus one weight column: 50 in all

brevol::Project LargeProject()
{
    brevol::Project project = brevol::NewProject();
    project.sheet = brevol::Sheet(kRows, kResponses + kCovariates + 1);
    // The fixed seed gives every run the same cells.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> response(0, 9);
    std::uniform_real_distribution<double> covariate(-999.0, 999.0);
    for (int c = 1; c <= project.columnCount(); ++c) {
        brevol::ColumnAttributes& spec = project.column(c);
        spec.label = "V" + std::to_string(c);
        if (c <= kResponses) {
            spec.typeCode = "R";
            spec.formatCode = "I1";
        } else if (c <= kResponses + kCovariates) {
            spec.typeCode = "C";
            spec.formatCode = "F8.3";
        } else {
            spec.typeCode = "W";
            spec.formatCode = "F10.8";
        }
        for (int r = 1; r <= kRows; ++r) {
            std::string text;
            if (c <= kResponses) {
                const int value = response(random);
                // Draws of 0 to 4 give "0", 5 to 8 give "1", and 9 gives "9", so about one
                // response in ten is 9.
                text = std::to_string(value < 5 ? 0 : value < 9 ? 1 : 9);
            } else if (c <= kResponses + kCovariates) {
                // std::to_string writes six decimals, and the first seven characters are kept:
                // -123.456789 becomes "-123.45" and 5.123456 becomes "5.12345".
                text = std::to_string(covariate(random)).substr(0, 7);
            } else {
                text = "0.00003052"; // about 1 / 32767
            }
            project.sheet.setCellText(r, c, text);
        }
    }
    // Formats are applied once, after every cell text is set.
    brevol::ApplyAllColumnFormats(project);
    return project;
}

void BM_CheckAndEngineInputInMemory(benchmark::State& state)
{
    // The project is built outside the timed loop, so only the check and the input are measured.
    const brevol::Project project = LargeProject();
    for (auto _ : state) {
        // A fresh result each iteration; BuildCheckReport fills its types, which BuildEngineInput
        // then reads, so the report must come first.
        brevol::DataCheckResult check;
        const std::string report = brevol::BuildCheckReport(project, check);
        std::int64_t rows = 0;
        const std::string input = brevol::BuildEngineInput(project, check.types, rows);
        benchmark::DoNotOptimize(report.data());
        benchmark::DoNotOptimize(input.data());
        // The counters are overwritten every iteration; the last values are reported.
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["bytes"] = static_cast<double>(input.size());
    }
}
BENCHMARK(BM_CheckAndEngineInputInMemory)->Unit(benchmark::kMillisecond);

void BM_CheckReportOnly(benchmark::State& state)
{
    const brevol::Project project = LargeProject();
    for (auto _ : state) {
        brevol::DataCheckResult check;
        // The check alone, so its cost can be told apart from the engine input's in the benchmark
        // above.
        benchmark::DoNotOptimize(brevol::BuildCheckReport(project, check).data());
    }
}
BENCHMARK(BM_CheckReportOnly)->Unit(benchmark::kMillisecond);

// The whole path a run takes, files written to disk (and flushed) included.
void BM_CheckDataAndWriteEngineInput(benchmark::State& state)
{
    brevol::Project project = LargeProject();
    const auto folder = std::filesystem::temp_directory_path() / "brevol-bench-check";
    std::filesystem::create_directories(folder);
    // The project's file name places the written files in the temporary folder.
    brevol::SetFileName(project, (folder / "large.bdc").string());
    brevol::HeadlessUserInterface ui;
    for (auto _ : state) {
        const brevol::DataCheckResult check =
            brevol::CheckData(project, folder.string(), false, ui);
        const brevol::EngineInputResult input =
            brevol::WriteEngineInput(project, check.types, folder.string());
        // The first failure ends the loop and marks the benchmark as failed.
        if (!check.ok || !input.ok) {
            state.SkipWithError("could not write the report or the engine input");
            break;
        }
    }
    // The folder is removed after the loop, also when a failure ended it.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CheckDataAndWriteEngineInput)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
