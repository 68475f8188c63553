// The quiet data check and the engine input file of a run, at the size users
// import: 1,000,000 rows x 20 columns (10 responses, a constant, 8
// covariates, a weight), both files written to disk as a run writes them.
//
// Prints the time of check + input and the process's peak memory while they
// run, each beside a peer measured in the same run: one pass that reads every
// cell once (time), and the bytes the sheet itself holds (memory). The goals:
// check + input under 2 s, peak memory under twice the sheet's own.
//
// Run by hand: build/bin/bench_CheckAndInputMillion [rows]

#include "ProcessMemory.h"
#include "project/DataCheck.h"
#include "project/EngineInput.h"
#include "project/ProjectOperations.h"
#include "support/UserInterface.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kResponses = 10;
constexpr int kCovariates = 8;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time the process has used, which a busy machine does not
// stretch the way it stretches the wall clock.
double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A project as an import leaves it: cell texts as read, number cells by
// format code, every value usable, weights summing to 1.
brevol::Project MillionRowProject(int rows)
{
    brevol::Project project = brevol::NewProject();
    project.sheet = brevol::Sheet(rows, kResponses + 1 + kCovariates + 1);
    project.settings.title = "One million respondents";
    project.settings.nfac = "1";
    project.settings.itn = "25";
    project.settings.factorNames = {"General"};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> covariate(-100.0, 100.0);
    const int constant = kResponses + 1;
    const int weight = constant + kCovariates + 1;
    // Written out plainly, as a spreadsheet exports it: 0.000001 for a million.
    char weightText[32];
    std::snprintf(weightText, sizeof weightText, "%.12f", 1.0 / rows);
    for (char* end = weightText + std::strlen(weightText) - 1; *end == '0'; --end) {
        *end = '\0';
    }
    for (int c = 1; c <= project.columnCount(); ++c) {
        brevol::ColumnAttributes& spec = project.column(c);
        if (c <= kResponses) {
            spec = {"R", "Q" + std::to_string(c), "I1"};
        } else if (c == constant) {
            spec = {"C", "Const", "F3.1"};
        } else if (c < weight) {
            spec = {"C", "X" + std::to_string(c - constant), "F8.3"};
        } else {
            spec = {"W", "Wt", "F10.8"};
        }
    }
    char text[32];
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= kResponses; ++c) {
            const auto draw = random() % 20;
            project.sheet.setCellText(r, c, draw == 0 ? "9" : draw < 10 ? "0" : "1");
        }
        project.sheet.setCellText(r, constant, "1");
        for (int c = constant + 1; c < weight; ++c) {
            std::snprintf(text, sizeof text, "%.3f", covariate(random));
            project.sheet.setCellText(r, c, text);
        }
        project.sheet.setCellText(r, weight, weightText);
    }
    brevol::ApplyAllColumnFormats(project);
    project.sheet.compact();
    return project;
}

// The peer for time: every cell's text read once (processor time).
double OnePassSeconds(const brevol::Project& project)
{
    const double start = ProcessorSeconds();
    std::size_t total = 0;
    for (int c = 1; c <= project.columnCount(); ++c) {
        for (int r = 1; r <= project.rowCount(); ++r) {
            total += project.sheet.cellText(r, c).size();
        }
    }
    const double seconds = ProcessorSeconds() - start;
    if (total == 0) {
        std::puts("(the sheet is empty)");
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    if (rows <= 0) {
        std::fprintf(stderr, "usage: %s [rows]\n", argv[0]);
        return 2;
    }
    const auto folder = std::filesystem::temp_directory_path() / "brevol-bench-million";
    std::filesystem::create_directories(folder);

    brevol::Project project = MillionRowProject(rows);
    brevol::SetFileName(project, (folder / "million.bdc").string());
    const double sheetBytes = double(project.sheet.allocatedBytes());
    const double onePass = OnePassSeconds(project);

    brevol::bench::ResetPeakMemory();
    const double residentBefore = double(brevol::bench::ResidentBytes());
    brevol::HeadlessUserInterface ui;
    const Clock::time_point start = Clock::now();
    const double processorStart = ProcessorSeconds();
    const brevol::DataCheckResult check = brevol::CheckData(project, folder.string(), false, ui);
    const double checkSeconds = SecondsSince(start);
    const double checkProcessor = ProcessorSeconds() - processorStart;
    brevol::EngineInputResult input;
    if (check.passed) {
        input = brevol::WriteEngineInput(project, check.types, folder.string());
    }
    const double totalSeconds = SecondsSince(start);
    const double totalProcessor = ProcessorSeconds() - processorStart;
    const double peak = double(brevol::bench::PeakResidentBytes());

    std::printf("rows x columns          %d x %d\n", project.rowCount(), project.columnCount());
    std::printf("check passed            %s (%d warnings)\n", check.passed ? "yes" : "NO",
                check.warningCount);
    std::printf("engine input            %s, %lld rows, %.1f MB\n", input.ok ? "written" : "FAILED",
                static_cast<long long>(input.rowsWritten),
                input.ok ? double(std::filesystem::file_size(input.path)) / 1e6 : 0.0);
    std::printf("                        wall clock  processor\n");
    std::printf("check                   %7.3f s   %7.3f s\n", checkSeconds, checkProcessor);
    std::printf("engine input            %7.3f s   %7.3f s\n", totalSeconds - checkSeconds,
                totalProcessor - checkProcessor);
    std::printf("check + input           %7.3f s   %7.3f s  (%.1f x one pass over the cells, "
                "%.3f s)\n",
                totalSeconds, totalProcessor, totalProcessor / onePass, onePass);
    std::printf("sheet's own bytes       %.1f MB\n", sheetBytes / 1e6);
    std::printf("resident before         %.1f MB\n", residentBefore / 1e6);
    std::printf("peak during the two    %.1f MB  (%.2f x the sheet's own)\n", peak / 1e6,
                peak / sheetBytes);
    std::filesystem::remove_all(folder);
    return check.passed && input.ok ? 0 : 1;
}
