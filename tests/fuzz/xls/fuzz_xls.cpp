// Fuzzes the ".xls" reader: FreeXL in its child process, and the parent's
// reading of what the child sends. Input: one byte choosing the form, then
// either the workbook's bytes (FreeXL reads files only, so they go through a
// file of their own) or a child's reply.

#include "import/workbook/XlsWorkbook.h"
#include "tests/fuzz/ReplyFeeding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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
    limits.reader.seconds = 5;
    limits.reader.memoryBytes = std::uint64_t(1) << 30;
    return limits;
}

const std::string& InputPath()
{
    static const std::string path = "/tmp/brevol-fuzz-xls-" + std::to_string(::getpid()) + ".xls";
    return path;
}

void ReadWorkbook(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        return;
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
}

} // namespace

// FreeXL itself loses a few kilobytes on some damaged files even when they are
// closed as its documentation asks (in the child, which ends at once); that is
// its fault to mend, not a finding about our code, whose leaks are reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfreexl.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (std::size_t(1) << 20)) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        ReadWorkbook(data + 1, size - 1);
    } else {
        FeedReplyInPieces(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                          std::uint64_t(64) << 20);
    }
    return 0;
}
