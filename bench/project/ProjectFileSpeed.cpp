// Time to save and open a large project: 200,000 rows x 20 columns of
// eight-character values (a file of about 49 MB).

#include "project/ProjectFile.h"
#include "project/ProjectOperations.h"
#include "support/UserInterface.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kRows = 200'000;
constexpr int kColumns = 20;

brevol::Project LargeProject()
{
    brevol::Project project = brevol::NewProject();
    project.sheet.setRowCount(kRows);
    std::mt19937 random(7);
    for (int column = 1; column <= kColumns; ++column) {
        project.column(column) = {"C", "Cov " + std::to_string(column), "F8.3"};
        for (int row = 1; row <= kRows; ++row) {
            char text[16];
            std::snprintf(text, sizeof text, "%08.3f", double(random() % 10'000'000) / 1000.0);
            project.sheet.setCellText(row, column, std::string(text, 8));
        }
    }
    return project;
}

std::string FilePath()
{
    return (std::filesystem::temp_directory_path() / "brevol-bench-large.bdc").string();
}

void BM_SaveProject(benchmark::State& state)
{
    brevol::Project project = LargeProject();
    for (auto _ : state) {
        if (!brevol::SaveProject(project, FilePath()).ok) {
            state.SkipWithError("save failed");
        }
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(FilePath())) / 1e6;
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenProjectFile(benchmark::State& state)
{
    brevol::Project project = LargeProject();
    brevol::SaveProject(project, FilePath());
    brevol::HeadlessUserInterface ui;
    for (auto _ : state) {
        brevol::Project opened;
        if (!brevol::OpenProjectFile(FilePath(), opened, ui).ok) {
            state.SkipWithError("open failed");
        }
        benchmark::DoNotOptimize(opened);
    }
    std::filesystem::remove(FilePath());
}
BENCHMARK(BM_OpenProjectFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
