// Fuzzes the reader of SPSS, Stata and SAS data files: ReadStat in its child
// process with our handlers around it, and the parent's reading of what the
// child sends. Input: one byte choosing the form, then either the data file's
// bytes (ReadStat reads files only, so they go through a file of their own;
// the reader picks the format from the bytes, as for a user's file) or a
// child's reply.

#include "import/stats/StatisticalFile.h"
#include "import/stats/TemporalValue.h"
#include "tests/fuzz/ReplyFeeding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

struct AlwaysGoOn : brevol::ImportProgress
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

brevol::StatisticalLimits FuzzLimits()
{
    brevol::StatisticalLimits limits;
    limits.maxCells = std::uint64_t(1) << 20;
    limits.maxTextBytes = std::uint64_t(16) << 20;
    limits.reader.seconds = 5;
    limits.reader.memoryBytes = std::uint64_t(1) << 30;
    return limits;
}

const std::string& InputPath()
{
    static const std::string path = "/tmp/brevol-fuzz-stats-" + std::to_string(::getpid());
    return path;
}

void ReadDataFile(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    brevol::Sheet sheet;
    AlwaysGoOn progress;
    const brevol::StatisticalImport read =
        brevol::ReadStatisticalFile(InputPath(), sheet, progress, FuzzLimits());
    if (!read.ok && sheet.rowCount() != 0) {
        __builtin_trap(); // a failed read must not hand on a sheet
    }
    std::remove(InputPath().c_str());
}

// Formats and values the child turns into text, whatever the file holds.
void ConvertValues(const std::uint8_t* data, std::size_t size)
{
    if (size < 9) {
        return;
    }
    double value = 0;
    std::memcpy(&value, data + 1, sizeof value);
    const auto kind = static_cast<brevol::StatisticalKind>(data[0] % 7);
    const std::string_view format(reinterpret_cast<const char*>(data) + 9, size - 9);
    const brevol::TemporalKind temporal = brevol::TemporalFormat(kind, format);
    for (int each = 0; each <= static_cast<int>(brevol::TemporalKind::Duration); ++each) {
        brevol::TemporalText(kind, static_cast<brevol::TemporalKind>(each), value);
    }
    brevol::TemporalText(kind, temporal, value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (std::size_t(1) << 20)) {
        return 0;
    }
    switch (data[0] % 3) {
    case 0:
        ReadDataFile(data + 1, size - 1);
        break;
    case 1:
        FeedReplyInPieces(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                          std::uint64_t(1) << 30);
        break;
    default:
        ConvertValues(data + 1, size - 1);
        break;
    }
    return 0;
}
