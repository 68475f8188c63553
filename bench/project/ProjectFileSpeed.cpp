// Saving and opening a large project against peers measured in the same run.
//
// The data: a CSV of 1,000,000 lines x 20 columns of short numbers (about
// 84 MB: 5 columns of 0/1, 8 of integers, 7 of two-decimal numbers), the
// import benchmark's. Every measurement runs in a fresh process of its own,
// so that its peak resident memory (ru_maxrss) is its own, and the
// measurements run in rounds, each peer once a round, so that the load of
// other programs falls on all alike; the median of the rounds is shown, with
// the load average before and after.
//
//  1. `brevol-batch import` of the CSV into a project (about 150 MB) against
//     pandas' read_csv with every column typed (int64 or float64): whole
//     processes, start to exit, interpreter and libraries included.
//  2. Opening that project (OpenProjectFile) and saving it (SaveProject),
//     timed around the call, against pandas' read_csv of the CSV timed around
//     the call, and against `cat` of the project file into /dev/null (whole
//     process), the speed at which the disk and the system hand out the file.
//     The peak memory of each is shown beside the sheet's own memory.
//
//   bench_ProjectFileSpeed [folder] [rounds]   (default /tmp, 3 rounds;
//                                               about 250 MB of disk, removed)

#include "ProcessMemory.h"
#include "project/ProjectFile.h"
#include "support/UserInterface.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1'000'000;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double CpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double OwnCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

double Megabytes(long long bytes)
{
    return static_cast<double>(bytes) / 1e6;
}

// The import benchmark's CSV; returns the file's size.
std::uintmax_t WriteCsv(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937 random(20240131);
    std::uniform_int_distribution<int> bit(0, 1);
    std::uniform_int_distribution<int> whole(10, 9999);
    std::uniform_int_distribution<int> hundredths(100, 999);
    std::string block;
    for (int i = 0; i < kLines; ++i) {
        for (int c = 0; c < 5; ++c) {
            block += bit(random) ? "1," : "0,";
        }
        for (int c = 0; c < 8; ++c) {
            block += std::to_string(whole(random));
            block += ',';
        }
        for (int c = 0; c < 7; ++c) {
            const int h = hundredths(random);
            block += std::to_string(h / 100) + "." + std::to_string(h % 100 / 10) +
                     std::to_string(h % 10);
            block += c + 1 < 7 ? ',' : '\n';
        }
        if (block.size() > (1 << 20)) {
            out << block;
            block.clear();
        }
    }
    out << block;
    out.close();
    return fs::file_size(path);
}

struct ChildRun
{
    std::string output;
    double wallSeconds = 0; // start to exit
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// Runs a program with its standard output to a file (or nowhere).
ChildRun RunChild(const std::vector<std::string>& args, bool keepOutput = true)
{
    const std::string output =
        keepOutput
            ? (fs::temp_directory_path() / ("brevol-bench-" + std::to_string(::getpid()) + ".out"))
                  .string()
            : std::string("/dev/null");
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ChildRun run;
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = Seconds(start);
    run.cpuSeconds = CpuSeconds(usage);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (keepOutput) {
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        run.output = text.str();
        fs::remove(output);
    }
    return run;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Child: opens the project; prints the call's seconds and CPU seconds, the
// peak memory of the call and the sheet's own memory in MB.
int OpenChild(const std::string& path)
{
    brevol::HeadlessUserInterface ui;
    brevol::Project project;
    brevol::bench::ResetPeakMemory();
    const long long before = brevol::bench::ResidentBytes();
    const auto start = Clock::now();
    const double cpu = OwnCpuSeconds();
    const brevol::OpenedProject opened = brevol::OpenProjectFile(path, project, ui);
    std::cout << Seconds(start) << " " << OwnCpuSeconds() - cpu << " "
              << Megabytes(brevol::bench::PeakResidentBytes() - before) << " "
              << Megabytes(static_cast<long long>(project.sheet.allocatedBytes())) << "\n";
    return opened.ok ? 0 : 1;
}

// Child: opens the project, then saves it to `target`; prints as OpenChild
// for the saving alone.
int SaveChild(const std::string& path, const std::string& target)
{
    brevol::HeadlessUserInterface ui;
    brevol::Project project;
    if (!brevol::OpenProjectFile(path, project, ui).ok) {
        return 1;
    }
    brevol::bench::ResetPeakMemory();
    const long long before = brevol::bench::ResidentBytes();
    const auto start = Clock::now();
    const double cpu = OwnCpuSeconds();
    const brevol::Result saved = brevol::SaveProject(project, target);
    std::cout << Seconds(start) << " " << OwnCpuSeconds() - cpu << " "
              << Megabytes(brevol::bench::PeakResidentBytes() - before) << " "
              << Megabytes(static_cast<long long>(project.sheet.allocatedBytes())) << "\n";
    return saved.ok ? 0 : 1;
}

// pandas' read_csv, typed; prints the call's seconds and CPU seconds.
const char* const kPandasScript = R"(
import sys, time
import pandas as pd
types = {c: ('float64' if c >= 13 else 'int64') for c in range(20)}
start = time.perf_counter()
cpu = time.process_time()
frame = pd.read_csv(sys.argv[1], header=None, dtype=types)
print(time.perf_counter() - start, time.process_time() - cpu, frame.shape[0], frame.shape[1])
)";

// One figure over the rounds.
struct Series
{
    std::vector<double> values;
    void add(double value) { values.push_back(value); }
    double median() const
    {
        if (values.empty()) {
            return 0;
        }
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--open") {
        return OpenChild(argv[2]);
    }
    if (argc == 4 && std::string(argv[1]) == "--save") {
        return SaveChild(argv[2], argv[3]);
    }
    const fs::path folder = argc > 1 ? argv[1] : "/tmp";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string csv = (folder / "brevol-bench-project.csv").string();
    const std::string project = (folder / "brevol-bench-project.bdc").string();
    const std::string saved = (folder / "brevol-bench-saved.bdc").string();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string batchPath = (fs::path(self).parent_path() / "brevol-batch").string();
    // Debian's pandas belongs to Debian's interpreter, whatever else PATH offers.
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";

    const std::uintmax_t csvSize = WriteCsv(csv);
    std::printf("CSV: %d lines x 20 columns, %.1f MB; load average before: %s\n", kLines,
                Megabytes(static_cast<long long>(csvSize)), LoadAverage().c_str());

    std::map<std::string, Series> figures;
    const auto record = [&figures](const std::string& name, double value) {
        figures[name].add(value);
    };
    double projectSize = 0;
    for (int round = 0; round < rounds; ++round) {
        const ChildRun import =
            RunChild({batchPath, "import", csv, "-o", project, "--header", "0"}, false);
        if (!import.ok) {
            std::printf("brevol-batch import failed (is it built beside this program?)\n");
            return 1;
        }
        projectSize = Megabytes(static_cast<long long>(fs::file_size(project)));
        record("import wall", import.wallSeconds);
        record("import cpu", import.cpuSeconds);
        record("import peak", import.peakMegabytes);

        const ChildRun pandas = RunChild({python, "-c", kPandasScript, csv});
        std::istringstream pandasOut(pandas.output);
        double readSeconds = 0, readCpu = 0;
        if (!(pandasOut >> readSeconds >> readCpu)) {
            std::printf("pandas did not run (python3-pandas is needed for the comparison)\n");
            return 1;
        }
        record("pandas wall", pandas.wallSeconds);
        record("pandas cpu", pandas.cpuSeconds);
        record("pandas peak", pandas.peakMegabytes);
        record("pandas read", readSeconds);
        record("pandas read cpu", readCpu);

        for (const char* step : {"open", "save"}) {
            const bool open = std::string(step) == "open";
            const ChildRun run = open ? RunChild({self, "--open", project})
                                      : RunChild({self, "--save", project, saved});
            std::istringstream out(run.output);
            double seconds = 0, cpu = 0, peak = 0, sheet = 0;
            if (!run.ok || !(out >> seconds >> cpu >> peak >> sheet)) {
                std::printf("%s failed\n", step);
                return 1;
            }
            record(std::string(step) + " call", seconds);
            record(std::string(step) + " call cpu", cpu);
            record(std::string(step) + " peak", peak);
            record("sheet", sheet);
        }
        const ChildRun cat = RunChild({"cat", project}, false);
        record("cat wall", cat.wallSeconds);
    }

    const auto m = [&figures](const std::string& name) { return figures[name].median(); };
    std::printf("load average after: %s; medians of %d rounds\n\n", LoadAverage().c_str(), rounds);
    std::printf("1. Import into a project (whole processes)   seconds   CPU s   peak MB\n");
    std::printf("   brevol-batch import                       %7.2f %7.2f %9.0f\n",
                m("import wall"), m("import cpu"), m("import peak"));
    std::printf("   pandas read_csv, typed                    %7.2f %7.2f %9.0f\n",
                m("pandas wall"), m("pandas cpu"), m("pandas peak"));
    std::printf("   ratio Brevol / pandas: time %.2f, CPU time %.2f, peak memory %.2f\n\n",
                m("import wall") / m("pandas wall"), m("import cpu") / m("pandas cpu"),
                m("import peak") / m("pandas peak"));

    std::printf("2. The %.1f MB project (sheet: %.0f MB)       seconds   CPU s     MB/s   peak MB "
                "above start\n",
                projectSize, m("sheet"));
    for (const char* step : {"open", "save"}) {
        const std::string s = step;
        std::printf("   %-42s %7.2f %7.2f %8.0f %9.0f\n",
                    (s == "open" ? "OpenProjectFile" : "SaveProject (incl. flush to disk)"),
                    m(s + " call"), m(s + " call cpu"), projectSize / m(s + " call"),
                    m(s + " peak"));
    }
    std::printf("   %-42s %7.2f %7.2f %8.0f\n", "pandas read_csv of the CSV (the call)",
                m("pandas read"), m("pandas read cpu"),
                Megabytes(static_cast<long long>(csvSize)) / m("pandas read"));
    std::printf("   %-42s %7.2f %7s %8.0f\n", "cat of the project file (whole process)",
                m("cat wall"), "", projectSize / m("cat wall"));
    for (const char* step : {"open", "save"}) {
        const std::string s = step;
        std::printf("   %s: %.2f x pandas read_csv's time (%.2f x its CPU time), %.2f x cat's "
                    "time; peak %.2f x the sheet\n",
                    step, m(s + " call") / m("pandas read"),
                    m(s + " call cpu") / m("pandas read cpu"), m(s + " call") / m("cat wall"),
                    m(s + " peak") / m("sheet"));
    }
    fs::remove(csv);
    fs::remove(project);
    fs::remove(saved);
    return 0;
}
