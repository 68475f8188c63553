// The engine on the benchmark case: 5,000 rows, 20 items, 2 factors, a
// constant and 3 covariates, with standard errors, from the input file to
// the result files (the whole run the workbench starts); then the four- and
// five-factor cases (1,000 rows x 12 items x 4 factors, 800 x 12 x 5, a
// constant only), each also shown as a ratio to the benchmark case measured
// in the same run. Prints the best of a few runs; with --lavaan SECONDS it
// also times lavaan's marginal maximum likelihood (5 points per factor) on
// the benchmark case's responses without the covariates, which lavaan's MML
// cannot take, stopping it after SECONDS.
//
//   bench_engine_speed [--runs N] [--lavaan SECONDS]
#include "engine/EngineRun.h"
#include "tests/engine/SimulatedData.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

struct Case
{
    // Number of rows the case simulates; InputFile only writes the distinct response patterns.
    int rows;
    int items;
    int factors;
    // A count of 1 means the constant alone: the names line then has no X columns and the format
    // has no F8.4 group.
    int covariates; // the constant included
};

constexpr Case kBenchmark = {5000, 20, 2, 4};
constexpr Case kFourFactors = {1000, 12, 4, 1};
constexpr Case kFiveFactors = {800, 12, 5, 1};

// Engine input text for a simulated case, in CRLF lines. Order: title, control line, item labels
// (9-character fields, eight per line), factor and covariate names, the record format, the count
// of distinct patterns, then one record per distinct pattern.
std::string InputFile(const engine::DataSet& d, const Case& c)
{
    std::ostringstream out;
    out << "Benchmark: " << c.rows << " rows, " << c.items << " items, " << c.factors
        << " factors, constant" << (c.covariates > 1 ? " and covariates" : "") << "\r\n";
    out << c.factors << " " << c.items << " 10 " << c.covariates << " 1 2 5 25 0 0.0 T 0\r\n";
    for (int j = 0; j < c.items; ++j) {
        char name[16];
        std::snprintf(name, sizeof name, "%-9s", d.itemLabels[static_cast<std::size_t>(j)].c_str());
        out << name << ((j + 1) % 8 == 0 || j + 1 == c.items ? "\r\n" : "");
    }
    for (int f = 0; f < c.factors; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "F%-8d", f + 1);
        out << name;
    }
    out << "Const    ";
    for (int k = 1; k < c.covariates; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "X%-8d", k);
        out << name;
    }
    // For the benchmark case this reads "(20I1,F3.1,3F8.4)": each response as one digit, the
    // constant as "1.0", and each covariate in eight characters with four decimals.
    out << "\r\n(" << c.items << "I1,F3.1";
    if (c.covariates > 1) {
        out << "," << c.covariates - 1 << "F8.4";
    }
    out << ")\r\n";
    char count[16];
    std::snprintf(count, sizeof count, "%-10d", d.Distinct());
    out << count << "\r\n";
    for (int g = 0; g < d.Distinct(); ++g) {
        for (int j = 0; j < c.items; ++j) {
            out << static_cast<int>(d.Responses(g)[j]);
        }
        out << "1.0";
        // The loop starts at 1 because the constant column is written as the literal "1.0" just
        // above.
        for (int k = 1; k < c.covariates; ++k) {
            char value[16];
            std::snprintf(value, sizeof value, "%8.4f", d.Covariates(g)[k]);
            out << value;
        }
        out << "\r\n";
    }
    return out.str();
}

// Value of a tab-separated "KEY\tvalue" line of the summary, or "?" when the key is absent.
std::string Field(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find("\r\n" + key + "\t");
    if (at == std::string::npos) {
        return "?";
    }
    // The value starts 3 characters past the key: 2 for the CRLF before it and 1 for the tab. For
    // "\r\nLOGLIK\t-812.4\r\n", start is at + 9. With no '\r' after the value, find gives npos and
    // substr takes the rest of the text.
    const std::size_t start = at + key.size() + 3;
    return text.substr(start, text.find('\r', start) - start);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    int lavaanSeconds = 0;
    // Options come in pairs, so an option left without a value at the end is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs") {
            runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--lavaan") {
            // A value atoi cannot read gives 0, which leaves the lavaan timing off.
            lavaanSeconds = std::atoi(argv[i + 1]);
        }
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("brevol-bench-engine-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    int threads = 1;
#ifdef _OPENMP
    threads = omp_get_max_threads();
#endif

    // The best of the runs of one case, with the summary's figures and the
    // report's lines on the integration.
    auto measure = [&](const Case& c, const engine::test::Simulation& s) {
        // The base name carries the factor count, so each case has its own ".brv" and result
        // files.
        const std::string base = (folder / ("bench" + std::to_string(c.factors))).string();
        // Written in binary so the CRLF endings reach the engine unchanged.
        std::ofstream(base + ".brv", std::ios::binary) << InputFile(s.data, c);
        std::printf("BREVOL: %d rows, %d items, %d factors, %d covariates (constant included), "
                    "standard errors; %d threads\n",
                    c.rows, c.items, c.factors, c.covariates, threads);
        double best = 1e300;
        for (int run = 0; run < runs; ++run) {
            engine::DiskFiles files;
            const auto start = std::chrono::steady_clock::now();
            // The exit status is only printed; a failed run still counts toward the best time.
            const int status = engine::RunEngine(base, files, std::cerr);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            best = std::min(best, seconds);
            std::printf("  run %d: %.2f s (exit status %d)\n", run + 1, seconds, status);
        }
        std::ifstream summaryFile(base + ".sum", std::ios::binary);
        const std::string summary((std::istreambuf_iterator<char>(summaryFile)),
                                  std::istreambuf_iterator<char>());
        std::printf("  best %.2f s; converged %s after %s cycles, log L %s\n", best,
                    Field(summary, "CONVERGED").c_str(), Field(summary, "ITERATIONS").c_str(),
                    Field(summary, "LOGLIK").c_str());
        std::ifstream reportFile(base + ".out", std::ios::binary);
        for (std::string line; std::getline(reportFile, line);) {
            if (line.find("points per factor") != std::string::npos ||
                line.find("differs") != std::string::npos || line.find("from ") == 2) {
                std::printf("  %s\n", line.substr(2, line.size() - 3).c_str());
            }
        }
        return best;
    };

    const engine::test::Simulation s = engine::test::Simulate(
        kBenchmark.rows, kBenchmark.items, kBenchmark.factors, kBenchmark.covariates, 2026);
    const double best = measure(kBenchmark, s);
    for (const Case& c : {kFourFactors, kFiveFactors}) {
        const double seconds =
            measure(c, engine::test::Simulate(c.rows, c.items, c.factors, c.covariates, 2026));
        std::printf("  %.2f times the benchmark case's time (goal: under 30 s on two cores)\n",
                    seconds / best);
    }

    if (lavaanSeconds > 0) {
        const std::string csv = (folder / "responses.csv").string();
        {
            std::ofstream out(csv);
            for (int j = 0; j < kBenchmark.items; ++j) {
                out << (j ? "," : "") << "Q" << j + 1;
            }
            out << "\n";
            // One line per distinct pattern, the same rows the engine's input lists, without the
            // constant or covariates.
            for (int g = 0; g < s.data.Distinct(); ++g) {
                for (int j = 0; j < kBenchmark.items; ++j) {
                    out << (j ? "," : "") << static_cast<int>(s.data.Responses(g)[j]);
                }
                out << "\n";
            }
        }
        std::printf("lavaan MML, same responses without covariates, 5 points per factor "
                    "(stopped after %d s):\n",
                    lavaanSeconds);
        const std::string command = "timeout " + std::to_string(lavaanSeconds) +
                                    " Rscript \"" LAVAAN_SCRIPT "\" \"" + csv + "\" 2 5 2>&1";
        const auto start = std::chrono::steady_clock::now();
        std::FILE* pipe = ::popen(command.c_str(), "r");
        std::string output;
        char buffer[256];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        const int status = pipe ? ::pclose(pipe) : -1;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // When timeout stops R, the status is not 0, so the else branch reports it. The text from
        // "seconds " on is the script's own figure.
        if (status == 0 && output.find("seconds ") != std::string::npos) {
            std::printf("  %s  lavaan %.1f s (R start included) against BREVOL %.2f s: "
                        "BREVOL %.0f times faster\n",
                        output.substr(output.find("seconds ")).c_str(), seconds, best,
                        seconds / best);
        } else {
            std::printf("  did not finish within %d s (BREVOL %.2f s: more than %.0f times "
                        "faster)\n%s",
                        lavaanSeconds, best, lavaanSeconds / best, output.c_str());
        }
    }
    // Removes the input and every result file of all cases.
    std::filesystem::remove_all(folder);
    return 0;
}
