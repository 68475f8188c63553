// One very long line through the tokenizer: 10 MB and 100 MB of short CSV
// fields (and of quoted fields with doubled quotes). The time per byte must
// not grow with the line's length (Google Benchmark fits the complexity).

#include "text/DelimitedFields.h"
#include "text/DelimitedText.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace {

// Builds each test line once and keeps it in a static map keyed by size and quoting, so every
// benchmark and iteration asked for the same pair reads the same string; references stay valid
// because std::map never moves its entries.
const std::string& Line(std::int64_t bytes, bool quoted)
{
    static std::map<std::pair<std::int64_t, bool>, std::string> lines;
    std::string& line = lines[{bytes, quoted}];
    // A built line is never empty, since it always ends with "end".
    if (line.empty()) {
        const std::string field = quoted ? "\"a,\"\"b\"," : "12345.678,";
        // The loop stops only once the size reaches `bytes`, so it can run past it by less than
        // one field: 10,000,000 bytes of the 10-character "12345.678," gives 1,000,000 fields, and
        // the 8-character quoted field gives 1,250,000.
        line.reserve(static_cast<std::size_t>(bytes) + field.size());
        while (static_cast<std::int64_t>(line.size()) < bytes) {
            line += field;
        }
        // The line ends with a field rather than a delimiter, so its length is `bytes` plus 3.
        line += "end";
    }
    return line;
}

void SplitDelimitedLineBench(benchmark::State& state, bool quoted)
{
    const std::string& line = Line(state.range(0), quoted);
    for (auto _ : state) {
        const brevol::SplitResult result = brevol::SplitDelimitedLine("<CSV>", line);
        benchmark::DoNotOptimize(result.fields.data());
    }
    // Throughput counts the line's real length, not the requested size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(line.size()));
    // The complexity fit uses the requested size, so oN checks that time grows linearly with it.
    state.SetComplexityN(state.range(0));
}

void DelimitedFieldsBench(benchmark::State& state)
{
    const std::string& line = Line(state.range(0), false);
    const brevol::Delimiter delimiter = brevol::ResolveDelimiter("<CSV>");
    // One fields object serves every iteration, so each split after the first runs on the object
    // the previous split left.
    brevol::DelimitedFields fields;
    for (auto _ : state) {
        fields.split(delimiter, line);
        benchmark::DoNotOptimize(fields.count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(line.size()));
    state.SetComplexityN(state.range(0));
}

constexpr std::int64_t kTenMegabytes = 10'000'000;
constexpr std::int64_t kHundredMegabytes = 100'000'000;

} // namespace

BENCHMARK_CAPTURE(SplitDelimitedLineBench, short_fields, false)
    ->Arg(kTenMegabytes)
    ->Arg(kHundredMegabytes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(SplitDelimitedLineBench, quoted_fields, true)
    ->Arg(kTenMegabytes)
    ->Arg(kHundredMegabytes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(DelimitedFieldsBench)
    ->Arg(kTenMegabytes)
    ->Arg(kHundredMegabytes)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
