// Fuzzes the ".xls" reader (FreeXL and what we make of its cells). FreeXL
// reads files only, so each input goes through a file of its own.

#include "import/workbook/XlsWorkbook.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

struct AlwaysGoOn : brevol::ImportProgress
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

brevol::WorkbookLimits FuzzLimits()
{
    brevol::WorkbookLimits limits;
    limits.maxCells = std::uint64_t(1) << 20;
    limits.maxWorksheets = 64;
    return limits;
}

const std::string& InputPath()
{
    static const std::string path = "/tmp/brevol-fuzz-xls-" + std::to_string(::getpid()) + ".xls";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t(1) << 20)) {
        return 0;
    }
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    brevol::XlsWorkbook workbook(FuzzLimits());
    if (workbook.open(InputPath())) {
        AlwaysGoOn progress;
        for (std::size_t i = 0; i < workbook.sheetNames().size() && i < 3; ++i) {
            brevol::Sheet sheet;
            workbook.readSheet(i, sheet, progress);
        }
    }
    std::remove(InputPath().c_str());
    return 0;
}
