// Fuzzes the ".xlsx" reader. Input: one byte choosing the form, then either
// the archive's bytes, or the texts of the package's parts separated by
// "\n@@\n", which are packed into a fresh archive (so that mutations reach
// the XML rather than breaking the archive's checksums).

#include "import/workbook/XlsxWorkbook.h"
#include "tests/import/ZipBuilder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

const char* const kParts[] = {"[Content_Types].xml",     "_rels/.rels",
                              "xl/workbook.xml",         "xl/_rels/workbook.xml.rels",
                              "xl/sharedStrings.xml",    "xl/worksheets/sheet1.xml",
                              "xl/worksheets/sheet2.xml"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (std::size_t(1) << 20)) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string archive;
    if ((data[0] & 1) != 0) {
        std::vector<std::pair<std::string, std::string>> entries;
        std::size_t start = 0;
        for (const char* name : kParts) {
            const std::size_t end = input.find("\n@@\n", start);
            entries.emplace_back(name, std::string(input.substr(start, end - start)));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 4;
        }
        archive = brevol::test::BuildZip(entries, (data[0] & 2) != 0);
    } else {
        archive.assign(input);
    }
    brevol::XlsxWorkbook workbook(FuzzLimits());
    if (!workbook.openBytes(archive) || !workbook.load()) {
        return 0;
    }
    AlwaysGoOn progress;
    for (std::size_t i = 0; i < workbook.sheetNames().size() && i < 3; ++i) {
        brevol::Sheet sheet;
        workbook.readSheet(i, sheet, progress);
    }
    return 0;
}
