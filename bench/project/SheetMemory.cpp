// Memory and speed of the sheet store on a large imported data set: 1,000,000
// rows x 20 columns of short values (8 characters, the longest "short" value).
//
// Bytes per cell are reported three ways:
//   store_bytes_per_cell  - the sheet's own account of its allocated capacity;
//   heap_bytes_per_cell   - bytes requested through operator new while the
//                           sheet was built and still held (counting allocator);
//   malloc_bytes_per_cell - growth of glibc's in-use heap (mallinfo2), which
//                           also counts the allocator's own chunk headers.
// Each is measured twice: right after filling the sheet the way the text
// import does (growing in steps of 100 rows), and after TrimSheetToData,
// which the import runs next and which gives back spare capacity.

#include "project/ProjectOperations.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#define BREVOL_HAVE_MALLINFO2 (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#else
#define BREVOL_HAVE_MALLINFO2 0
#endif

namespace {

std::atomic<long long> g_liveBytes{0};

} // namespace

// A counting allocator: every allocation is prefixed by its size so that the
// matching delete can subtract it. GCC cannot see that the free() below only
// ever gets blocks from the malloc() in operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size)
{
    constexpr std::size_t header = alignof(std::max_align_t);
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (!block) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    g_liveBytes += static_cast<long long>(size);
    return block + header;
}

void operator delete(void* pointer) noexcept
{
    if (!pointer) {
        return;
    }
    constexpr std::size_t header = alignof(std::max_align_t);
    auto* block = static_cast<unsigned char*>(pointer) - header;
    g_liveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

namespace {

constexpr int kRows = 1'000'000;
constexpr int kColumns = 20;
constexpr double kCells = double(kRows) * kColumns;

long long MallocInUse()
{
#if BREVOL_HAVE_MALLINFO2
    // Small chunks from the heap plus the large blocks malloc maps directly.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

// Eight-character values such as "1234.567" or "-0.12345".
std::string Value(std::mt19937& random)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08.3f", double(random() % 10'000'000) / 1000.0);
    return std::string(text, 8);
}

brevol::Project ImportLikeSheet()
{
    brevol::Project project = brevol::NewProject();
    std::mt19937 random(7);
    for (int row = 1; row <= kRows; ++row) {
        if (project.rowCount() < row) {
            project.sheet.setRowCount(row + 100);
        }
        for (int column = 1; column <= kColumns; ++column) {
            project.sheet.setCellText(row, column, Value(random));
        }
    }
    return project;
}

void BM_SheetMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const long long heapBefore = g_liveBytes;
        const long long mallocBefore = MallocInUse();
        brevol::Project project = ImportLikeSheet();
        state.counters["grown_store_bytes_per_cell"] =
            double(project.sheet.allocatedBytes()) / kCells;
        state.counters["grown_heap_bytes_per_cell"] = double(g_liveBytes - heapBefore) / kCells;
        brevol::TrimSheetToData(project);
        state.counters["store_bytes_per_cell"] = double(project.sheet.allocatedBytes()) / kCells;
        state.counters["heap_bytes_per_cell"] = double(g_liveBytes - heapBefore) / kCells;
#if BREVOL_HAVE_MALLINFO2
        state.counters["malloc_bytes_per_cell"] = double(MallocInUse() - mallocBefore) / kCells;
#endif
        state.counters["rows"] = project.rowCount();
        state.counters["columns"] = project.columnCount();
        benchmark::DoNotOptimize(project);
    }
}
BENCHMARK(BM_SheetMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Random reads and in-place edits, as a table view and a cell editor do them.
class LargeSheet : public benchmark::Fixture
{
public:
    static brevol::Project& Shared()
    {
        static brevol::Project project = [] {
            brevol::Project loaded = ImportLikeSheet();
            brevol::TrimSheetToData(loaded);
            return loaded;
        }();
        return project;
    }
};

BENCHMARK_F(LargeSheet, RandomRead)(benchmark::State& state)
{
    const brevol::Sheet& sheet = Shared().sheet;
    std::mt19937 random(11);
    std::size_t total = 0;
    for (auto _ : state) {
        const int row = int(random() % kRows) + 1;
        const int column = int(random() % kColumns) + 1;
        total += sheet.cellText(row, column).size();
    }
    benchmark::DoNotOptimize(total);
}

BENCHMARK_F(LargeSheet, RandomEdit)(benchmark::State& state)
{
    brevol::Sheet& sheet = Shared().sheet;
    std::mt19937 random(13);
    for (auto _ : state) {
        const int row = int(random() % kRows) + 1;
        const int column = int(random() % kColumns) + 1;
        sheet.setCellText(row, column, Value(random));
    }
}

BENCHMARK_F(LargeSheet, InsertAndDeleteRow)(benchmark::State& state)
{
    brevol::Sheet& sheet = Shared().sheet;
    for (auto _ : state) {
        sheet.insertRows(kRows / 2, 1);
        sheet.deleteRows(kRows / 2, 1);
    }
}

} // namespace

BENCHMARK_MAIN();
