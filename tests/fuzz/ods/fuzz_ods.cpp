// Fuzzes the ".ods" reader. Input: one byte choosing the form, then either
// the archive's bytes, or the content part's text, which is packed with the
// spreadsheet's media type into a fresh archive (so that mutations reach the
// XML rather than breaking the archive's checksums).

#include "import/workbook/OdsWorkbook.h"
#include "tests/import/ZipBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct AlwaysGoOn : brevol::ImportProgress
{
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
};

brevol::WorkbookLimits FuzzLimits()
{
    brevol::WorkbookLimits limits;
    limits.maxCells = std::uint64_t(1) << 20;
    limits.maxPartBytes = std::uint64_t(16) << 20;
    limits.maxSmallPartBytes = std::size_t(4) << 20;
    limits.maxElementBytes = std::size_t(4) << 20;
    limits.maxStringBytes = std::uint64_t(16) << 20;
    limits.minExpandedBytes = std::uint64_t(16) << 20;
    limits.maxWorksheets = 64;
    return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (std::size_t(1) << 20)) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string archive;
    if ((data[0] & 1) != 0) {
        archive =
            brevol::test::BuildZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                    {"content.xml", std::string(input)}},
                                   (data[0] & 2) != 0);
    } else {
        archive.assign(input);
    }
    brevol::OdsWorkbook workbook(FuzzLimits());
    if (!workbook.openBytes(archive) || !workbook.isSpreadsheet() || !workbook.load()) {
        return 0;
    }
    AlwaysGoOn progress;
    for (std::size_t i = 0; i < workbook.sheetNames().size() && i < 3; ++i) {
        brevol::Sheet sheet;
        workbook.readSheet(i, sheet, progress);
    }
    return 0;
}
