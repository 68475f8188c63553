// Reading SPSS and Stata data files against R's haven and pandas.
//
// R's haven writes a ".sav" and a ".dta" of 100,000 cases x 20 variables
// (5 of 0/1, 8 of integers, 7 of two-decimal numbers, about 16 MB each).
// Each reader runs as a process of its own, started fresh, and is timed as a
// whole process (start-up, libraries, the read, the end), since that is what
// a user waits for; its peak resident memory (ru_maxrss) is its own:
//  - Brevol: ReadStatisticalFile (ReadStat in its child process, the sheet
//    filled), then the trim and the format proposals of every import;
//  - R: haven's read_sav and read_dta;
//  - pandas: read_stata (typed, as it reads by default), and read_spss where
//    pyreadstat is installed.
// The figures that matter are the ratios of each peer to Brevol, measured in
// the same run on the same machine. The load average is printed, since other
// programs slow every reader alike but not always evenly.
//
//   bench_StatisticalSpeed [folder]     (files go to the folder, default /tmp)

#include "import/ImportDataFile.h"
#include "import/stats/StatisticalFile.h"
#include "project/ProjectOperations.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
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

struct Run
{
    bool ok = false;
    double seconds = 0;       // the whole process, wall clock
    double cpuSeconds = 0;    // its user and system time
    double peakMegabytes = 0; // its peak resident memory
    std::string output;
};

// Runs a program to its end and measures it from outside.
Run RunProcess(const std::vector<std::string>& args)
{
    Run run;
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
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    std::filesystem::remove(output);
    return run;
}

struct GoOn : brevol::ImportProgress
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

// The child: our import of a data file; prints the sheet's size.
int ImportOurs(const std::string& path)
{
    brevol::Project project = brevol::NewProject();
    GoOn progress;
    const brevol::StatisticalImport read =
        brevol::ReadStatisticalFile(path, project.sheet, progress);
    if (!read.ok) {
        std::cout << read.message << "\n";
        return 1;
    }
    brevol::TrimSheetToData(project);
    brevol::ProposeColumnFormats(project);
    std::cout << project.rowCount() << " " << project.columnCount() << "\n";
    return 0;
}

// Writes the two files; false when R or haven is missing.
bool WriteData(const std::string& sav, const std::string& dta)
{
    const std::string script = R"(
library(haven)
set.seed(20240131)
n <- 100000
columns <- list()
for (c in 1:5) columns[[sprintf("bin%d", c)]] <- sample(0:1, n, replace = TRUE)
for (c in 1:8) columns[[sprintf("int%d", c)]] <- sample(10:9999, n, replace = TRUE)
for (c in 1:7) columns[[sprintf("dec%d", c)]] <- sample(100:999, n, replace = TRUE) / 100
frame <- as.data.frame(columns)
args <- commandArgs(trailingOnly = TRUE)
write_sav(frame, args[1])
write_dta(frame, args[2])
)";
    return RunProcess({"Rscript", "-e", script, sav, dta}).ok;
}

void Row(const char* name, const Run& run)
{
    if (run.ok) {
        std::printf("%-38s %8.2f %8.2f %15.0f\n", name, run.seconds, run.cpuSeconds,
                    run.peakMegabytes);
    } else {
        std::printf("%-38s %8s\n", name, "did not run");
    }
}

void Ratio(const char* name, const Run& peer, const Run& ours)
{
    if (peer.ok && ours.ok && ours.seconds > 0 && ours.cpuSeconds > 0 && ours.peakMegabytes > 0) {
        std::printf("%-38s time %5.2f, CPU time %5.2f, peak memory %5.2f\n", name,
                    peer.seconds / ours.seconds, peer.cpuSeconds / ours.cpuSeconds,
                    peer.peakMegabytes / ours.peakMegabytes);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--ours") {
        return ImportOurs(argv[2]);
    }
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/tmp";
    const std::string sav = (folder / "brevol-bench-100k.sav").string();
    const std::string dta = (folder / "brevol-bench-100k.dta").string();
    if (!WriteData(sav, dta)) {
        std::printf("R's haven did not write the data (r-base-core and r-cran-haven are needed)\n");
        return 1;
    }
    std::printf("100,000 cases x 20 variables: .sav %.1f MB, .dta %.1f MB\n",
                static_cast<double>(std::filesystem::file_size(sav)) / 1e6,
                static_cast<double>(std::filesystem::file_size(dta)) / 1e6);
    // Debian's pandas belongs to Debian's interpreter, whatever else PATH offers.
    const std::string python =
        std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string self = "/proc/self/exe";

    // Each reader twice, alternating, and the faster run kept: the first run
    // of a program also loads its libraries from disk.
    const auto best = [](const std::vector<std::string>& args) {
        const Run first = RunProcess(args);
        const Run second = RunProcess(args);
        return first.ok && (!second.ok || first.seconds < second.seconds) ? first : second;
    };
    const Run oursSav = best({self, "--ours", sav});
    const Run oursDta = best({self, "--ours", dta});
    const Run havenSav =
        best({"Rscript", "-e", "invisible(haven::read_sav(commandArgs(TRUE)[1]))", sav});
    const Run havenDta =
        best({"Rscript", "-e", "invisible(haven::read_dta(commandArgs(TRUE)[1]))", dta});
    const Run pandasDta =
        best({python, "-c", "import sys, pandas; pandas.read_stata(sys.argv[1])", dta});
    const Run pandasSav =
        best({python, "-c", "import sys, pandas; pandas.read_spss(sys.argv[1])", sav});

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 1) {
        load[0] = -1;
    }
    std::printf("load average %.2f on %ld processors; sheets: .sav %s, .dta %s\n\n", load[0],
                sysconf(_SC_NPROCESSORS_ONLN),
                oursSav.output.substr(0, oursSav.output.find('\n')).c_str(),
                oursDta.output.substr(0, oursDta.output.find('\n')).c_str());
    std::printf("%-38s %8s %8s %15s\n", "whole process", "seconds", "CPU s", "peak memory MB");
    Row("Brevol, .sav", oursSav);
    Row("R haven read_sav", havenSav);
    Row("pandas read_spss (pyreadstat)", pandasSav);
    Row("Brevol, .dta", oursDta);
    Row("pandas read_stata, typed", pandasDta);
    Row("R haven read_dta", havenDta);
    std::printf("\npeer / Brevol (above 1: Brevol is faster or smaller)\n");
    Ratio("R haven read_sav / Brevol .sav", havenSav, oursSav);
    Ratio("pandas read_spss / Brevol .sav", pandasSav, oursSav);
    Ratio("pandas read_stata / Brevol .dta", pandasDta, oursDta);
    Ratio("R haven read_dta / Brevol .dta", havenDta, oursDta);
    std::filesystem::remove(sav);
    std::filesystem::remove(dta);
    return 0;
}
