#include "import/TextPositions.h"

#include "import/LineReader.h"
#include "import/Rounding.h"

#include <algorithm>
#include <vector>

namespace brevol {

namespace {

constexpr int kSampleLines = 50;
// Lengths are all these estimates need of a line; a line of a gigabyte is
// measured without being held.
constexpr std::size_t kMeasuredLineLimit = 4096;

} // namespace

std::uint64_t FindLineStart(InputFile& file, std::uint64_t n, std::uint64_t lineEstimate,
                            std::uint64_t fileLength)
{
    if (lineEstimate == 0 || n == 0) {
        return 1;
    }
    std::uint64_t p = RoundedProductQuotient(n, fileLength, lineEstimate) + 1;
    // Beyond the end nothing is a line end; the walk back would reach the last
    // byte and decide there.
    p = std::min(p, fileLength + 1);

    // Walk back a block at a time; `block` holds the bytes at p - 1 … p + 1.
    constexpr std::uint64_t kBlock = 64 * 1024;
    std::vector<char> block;
    std::uint64_t blockStart = 0; // 1-based position of block[0]
    auto byteAt = [&](std::uint64_t position) -> int {
        if (position < 1 || position > fileLength) {
            return -1;
        }
        if (block.empty() || position < blockStart || position >= blockStart + block.size()) {
            const std::uint64_t start = position > kBlock ? position - kBlock + 2 : 1;
            block.resize(static_cast<std::size_t>(std::min(kBlock, fileLength - start + 1)));
            const std::size_t got = file.readAt(start - 1, block.data(), block.size());
            block.resize(got);
            blockStart = start;
            if (position < blockStart || position >= blockStart + block.size()) {
                return -1;
            }
        }
        return static_cast<unsigned char>(block[static_cast<std::size_t>(position - blockStart)]);
    };
    for (;;) {
        if (p < 2) {
            return p;
        }
        const int here = byteAt(p);
        const int next = byteAt(p + 1);
        if (here == '\r' && next == '\n') {
            return p + 2;
        }
        if (here == '\n' || (here == '\r' && next != '\n')) {
            return p + 1;
        }
        if (here < 0 && p <= fileLength) {
            return 1; // the file cannot be read here: start from the beginning
        }
        --p;
    }
}

std::uint64_t EstimateRecordLength(const std::string& path)
{
    InputFile file;
    if (!file.open(path).ok) {
        return 2;
    }
    LineReader reader(file);
    reader.setLineLimit(kMeasuredLineLimit);
    std::string_view line;
    std::uint64_t lines = 0;
    std::uint64_t total = 0;
    while (lines < kSampleLines && reader.next(line)) {
        ++lines;
        total += reader.lineLength();
    }
    return lines == 0 ? 2 : RoundedQuotient(total, lines) + 2;
}

std::uint64_t EstimateLineCount(const std::string& path, std::uint64_t fileLength,
                                std::uint64_t recordLength)
{
    const std::uint64_t estimate = RoundedQuotient(fileLength + recordLength, recordLength);
    if (estimate >= kSampleLines) {
        return estimate;
    }
    InputFile file;
    if (!file.open(path).ok) {
        return 0;
    }
    LineReader reader(file);
    reader.setLineLimit(kMeasuredLineLimit);
    std::string_view line;
    std::uint64_t lines = 0;
    while (reader.next(line)) {
        ++lines;
    }
    return lines;
}

} // namespace brevol
