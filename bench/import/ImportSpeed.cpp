// The text import against pandas, and the preview of a very large file.
//
// 1. A CSV of 1,000,000 lines x 20 columns of short numbers (about 84 MB:
//    5 columns of 0/1, 8 of integers, 7 of two-decimal numbers) is imported
//    as the workbench does after the format dialog (ReadTextIntoSheet,
//    TrimSheetToData, the proposal and application of formats), and read by
//    pandas' read_csv with every column typed (int64 or float64). Each runs in
//    a process of its own, started fresh, so that its peak resident memory
//    (ru_maxrss) is its own; the times are measured inside each process around
//    the read alone. pandas' figure includes its interpreter and libraries,
//    whose size is printed as well.
// 2. A 1 GB file opens in the import preview: the estimates, the
//    autosegmentation samples and one window of lines, as the dialog opens a
//    fixed-column file, and a jump to the middle.
//
//   bench_ImportSpeed [folder]     (files go to the folder, default /tmp;
//                                   about 1.1 GB of disk, removed afterwards)

#include "import/ColumnFormats.h"
#include "import/ImportDataFile.h"
#include "import/TextImport.h"
#include "import/TextPositions.h"
#include "project/ProjectOperations.h"
#include "support/Settings.h"
#include "windows/rules/DataFormatModel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// CPU seconds the process has used (user and system), which other programs
// running at the same time do not inflate as they do the wall clock.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr int kLines = 1'000'000;
constexpr int kBinary = 5;
constexpr int kIntegers = 8;
constexpr int kDecimals = 7;

// Writes `lines` lines of the benchmark's columns; returns the file's size.
std::uintmax_t WriteCsv(const std::string& path, long long lines)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937 random(20240131);
    std::uniform_int_distribution<int> bit(0, 1);
    std::uniform_int_distribution<int> whole(10, 9999);
    std::uniform_int_distribution<int> hundredths(100, 999);
    std::string line;
    std::string block;
    for (long long i = 0; i < lines; ++i) {
        line.clear();
        for (int c = 0; c < kBinary; ++c) {
            line += bit(random) ? "1," : "0,";
        }
        for (int c = 0; c < kIntegers; ++c) {
            line += std::to_string(whole(random));
            line += ',';
        }
        for (int c = 0; c < kDecimals; ++c) {
            const int h = hundredths(random);
            line += std::to_string(h / 100) + "." + std::to_string(h % 100 / 10) +
                    std::to_string(h % 10);
            line += c + 1 < kDecimals ? ',' : '\n';
        }
        block += line;
        if (block.size() > (1 << 20)) {
            out << block;
            block.clear();
        }
    }
    out << block;
    out.close();
    return std::filesystem::file_size(path);
}

// Runs a program; its standard output, and its peak resident memory in MB.
std::string RunChild(const std::vector<std::string>& args, double& peakMegabytes)
{
    const std::string output = std::filesystem::temp_directory_path() /
                               ("brevol-bench-" + std::to_string(::getpid()) + ".out");
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return {};
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(output);
    return text.str();
}

struct Quiet : brevol::TextImportObserver
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
    brevol::LineFaultAnswer tokenizerError(const std::string&) override
    {
        return brevol::LineFaultAnswer::ShowNext;
    }
    void faultsPassedOver(std::uint64_t) override {}
};

// The child: our import of the CSV; prints the read's and the whole import's
// seconds, and the sheet's size.
int ImportOurs(const std::string& path)
{
    brevol::Project project = brevol::NewProject();
    brevol::ImportState state;
    state.FileType = brevol::kFileTypeDelimited;
    state.Delimiter = "<csv>";
    Quiet quiet;
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    const brevol::ImportOutcome read = brevol::ReadTextIntoSheet(path, state, project, quiet);
    const double readSeconds = Seconds(start);
    const double readCpu = CpuSeconds() - cpuStart;
    brevol::TrimSheetToData(project);
    brevol::ProposeColumnFormats(project);
    const double importSeconds = Seconds(start);
    const double importCpu = CpuSeconds() - cpuStart;
    std::cout << readSeconds << " " << importSeconds << " " << readCpu << " " << importCpu << " "
              << project.rowCount() << " " << project.columnCount() << " "
              << (read.ok ? "ok" : read.message) << "\n";
    return read.ok ? 0 : 1;
}

const char* const kPandasScript = R"(
import resource, sys, time
import pandas as pd
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
types = {}
for c in range(20):
    types[c] = 'float64' if c >= 13 else 'int64'
start = time.perf_counter()
cpu = time.process_time()
frame = pd.read_csv(sys.argv[1], header=None, dtype=types)
seconds = time.perf_counter() - start
cpu = time.process_time() - cpu
print(seconds, cpu, frame.shape[0], frame.shape[1], before / 1024.0)
)";

struct PreviewTimes
{
    double open = 0;
    double middle = 0;
    std::uint64_t lines = 0;
};

class SilentPrompt : public brevol::Prompt
{
public:
    brevol::PromptAnswer ask(const std::string&, const std::string&, brevol::PromptIcon,
                             brevol::PromptButtons) override
    {
        return brevol::PromptAnswer::Ok;
    }
};

// What the import command and the dialog do before the dialog shows a file.
PreviewTimes OpenPreview(const std::string& path, int fileType)
{
    brevol::WriteSetting(brevol::kImportFormatSection, "FileType", std::to_string(fileType), "");
    brevol::WriteSetting(brevol::kImportFormatSection, "Delimiter", "<csv>", "");
    PreviewTimes times;
    const auto start = Clock::now();
    brevol::ImportState state;
    state.ImportFile = path;
    brevol::RegularFileSize(path, state.FileLength);
    state.RecordLength = brevol::EstimateRecordLength(path);
    state.LineEstimate = brevol::EstimateLineCount(path, state.FileLength, state.RecordLength);
    SilentPrompt prompt;
    brevol::DataFormatModel model(state, prompt);
    model.open(60);
    times.open = Seconds(start);
    times.lines = state.LineEstimate;
    const auto scroll = Clock::now();
    model.scrollTo(static_cast<std::int64_t>(state.LineEstimate / 2));
    times.middle = Seconds(scroll);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--ours") {
        return ImportOurs(argv[2]);
    }
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/tmp";
    const std::string csv = (folder / "brevol-bench-1m.csv").string();
    const std::string big = (folder / "brevol-bench-1g.csv").string();
    // The preview reads and writes the dialog's settings; keep them apart.
    const std::filesystem::path config = folder / "brevol-bench-config";
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    const std::uintmax_t size = WriteCsv(csv, kLines);
    std::printf("CSV: %d lines x 20 columns, %.1f MB\n\n", kLines, static_cast<double>(size) / 1e6);

    double oursPeak = 0;
    std::istringstream ours(RunChild({"/proc/self/exe", "--ours", csv}, oursPeak));
    double readSeconds = 0, importSeconds = 0, readCpu = 0, importCpu = 0;
    long rows = 0, columns = 0;
    ours >> readSeconds >> importSeconds >> readCpu >> importCpu >> rows >> columns;

    // Debian's pandas belongs to Debian's interpreter, whatever else PATH offers.
    const std::string python =
        std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    double pandasPeak = 0;
    std::istringstream pandas(RunChild({python, "-c", kPandasScript, csv}, pandasPeak));
    double pandasSeconds = 0, pandasCpu = 0, pandasBase = 0;
    long pandasRows = 0, pandasColumns = 0;
    if (!(pandas >> pandasSeconds >> pandasCpu >> pandasRows >> pandasColumns >> pandasBase)) {
        std::printf("pandas did not run (python3-pandas is needed for the comparison)\n");
    }

    std::printf("%-40s %8s %8s %15s\n", "", "seconds", "CPU s", "peak memory MB");
    std::printf("%-40s %8.2f %8.2f %15.0f\n", "Brevol: ReadTextIntoSheet", readSeconds, readCpu,
                oursPeak);
    std::printf("%-40s %8.2f %8.2f %15s\n", "Brevol: whole import (+ trim, formats)", importSeconds,
                importCpu, "");
    std::printf("%-40s %8.2f %8.2f %15.0f\n", "pandas read_csv, typed (int64/float64)",
                pandasSeconds, pandasCpu, pandasPeak);
    std::printf("%-40s %8s %8s %15.0f\n", "  (pandas' interpreter before the read)", "", "",
                pandasBase);
    std::printf("sheet %ld x %ld, pandas frame %ld x %ld\n", rows, columns, pandasRows,
                pandasColumns);
    if (importSeconds > 0 && oursPeak > 0) {
        std::printf("pandas / Brevol whole import: time %.2f, CPU time %.2f, peak memory %.2f\n\n",
                    pandasSeconds / importSeconds, pandasCpu / importCpu, pandasPeak / oursPeak);
    }
    std::filesystem::remove(csv);

    const std::uintmax_t bigSize = WriteCsv(big, 12'200'000);
    const PreviewTimes fixed = OpenPreview(big, brevol::kFileTypeFixed);
    const PreviewTimes delimited = OpenPreview(big, brevol::kFileTypeDelimited);
    std::printf("Preview of a %.2f GB file (%llu lines estimated):\n",
                static_cast<double>(bigSize) / 1e9, static_cast<unsigned long long>(fixed.lines));
    std::printf("  opening, fixed columns (estimates, samples, 60 lines): %8.4f s\n", fixed.open);
    std::printf("  opening, delimited (estimates, 60 lines):              %8.4f s\n",
                delimited.open);
    std::printf("  jump to the middle (60 lines):                         %8.4f s\n",
                delimited.middle);
    std::filesystem::remove(big);
    std::filesystem::remove_all(config);
    return 0;
}
