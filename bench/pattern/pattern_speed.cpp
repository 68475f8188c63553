// Times the pattern probabilities on a large case (5 factors, 10 items, all
// 1,024 patterns, 10 profiles): the straightforward loop that evaluates the
// normal probability for every pattern anew, against the fast path that
// evaluates it once per profile, grid point and item. Checks first that both
// give identical results and output bytes, then prints the speed ratio.
#include "pattern/PatternCalculator.h"
#include "pattern/PatternOutput.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

pattern::PatternModel LargeCase()
{
    pattern::PatternModel m;
    m.nItem = 10;
    m.nFac = 5;
    m.nCov = 2; // a constant and one covariate
    m.nProf = 10;
    for (int r = 0; r < m.nRow(); ++r) {
        m.labels.push_back("ROW     ");
        for (int j = 0; j < m.nItem; ++j) {
            const double base = r < m.nFac ? 0.5 : 0.0;
            m.coef.push_back(base + 0.4 * std::sin(0.9 * r + 1.7 * j + 0.3));
        }
    }
    for (int k = 0; k < m.nProf; ++k) {
        m.xval.push_back(1.0);
    }
    for (int k = 0; k < m.nProf; ++k) {
        m.xval.push_back(-2.0 + 0.45 * k);
    }
    m.nPat = 1 << m.nItem;
    for (int p = 0; p < m.nPat; ++p) {
        for (int j = 0; j < m.nItem; ++j) {
            m.ipat.push_back((p >> (m.nItem - 1 - j)) & 1);
        }
    }
    return m;
}

const pattern::PatternModel& Model()
{
    static const pattern::PatternModel model = LargeCase();
    return model;
}

void BM_Straightforward(benchmark::State& state)
{
    const pattern::PatternCalculator calculator(Model());
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator.Straightforward());
    }
}
BENCHMARK(BM_Straightforward)->Unit(benchmark::kMillisecond);

void BM_Fast(benchmark::State& state)
{
    const pattern::PatternCalculator calculator(Model());
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculator.Fast());
    }
}
BENCHMARK(BM_Fast)->Unit(benchmark::kMillisecond);

// Shows the usual table and keeps each benchmark's real and CPU time per
// iteration; on a shared machine the CPU times compare more fairly.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                m_times[run.benchmark_name()] = {run.GetAdjustedRealTime(),
                                                 run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Times
    {
        double real;
        double cpu;
    };

    const std::map<std::string, Times>& AllTimes() const { return m_times; }

private:
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    const pattern::PatternModel& model = Model();
    const pattern::PatternCalculator calculator(model);
    const std::vector<double> slow = calculator.Straightforward();
    const std::vector<double> fast = calculator.Fast();
    const bool sameValues =
        slow.size() == fast.size() &&
        std::memcmp(slow.data(), fast.data(), slow.size() * sizeof(double)) == 0;
    const bool sameOutput =
        pattern::FormatPatternOutput(model, slow) == pattern::FormatPatternOutput(model, fast);
    std::printf("Case: %d factors (%d grid points), %d items, %d patterns, %d profiles\n",
                model.nFac, calculator.Grid().Points(), model.nItem, model.nPat, model.nProf);
    std::printf("Identical results, bit for bit: %s; identical PATTERN.OUT bytes: %s\n",
                sameValues ? "yes" : "NO", sameOutput ? "yes" : "NO");
    if (!sameValues || !sameOutput) {
        return 1;
    }

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& times = reporter.AllTimes();
    const auto slowTime = times.find("BM_Straightforward");
    const auto fastTime = times.find("BM_Fast");
    if (slowTime != times.end() && fastTime != times.end() && fastTime->second.cpu > 0.0 &&
        fastTime->second.real > 0.0) {
        std::printf("Fast path speed-up: %.1fx in CPU time, %.1fx in real time (target: at least "
                    "20x)\n",
                    slowTime->second.cpu / fastTime->second.cpu,
                    slowTime->second.real / fastTime->second.real);
    }
    return 0;
}
