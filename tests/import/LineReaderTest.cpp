/*
 * Checks LineReader, which splits a file opened with InputFile into lines at CR LF, LF or a lone
 * CR. It runs across chunk sizes down to one byte, so endings split between reads are covered, and
 * its results are compared with ReadLineAnyEnding. It also checks the line limit used for
 * previews, starting from a byte offset, and which paths InputFile will open.
 */
#include "import/LineReader.h"

#include "support/FileUtils.h"
#include "tests/common/FileBytes.h"
#include "tests/common/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

using test::ScratchFolder;
using test::WriteBytes;

// Reads every line with the given chunk size and limit, then checks that the reader's position
// ended at the file's size.
std::vector<std::string> ReadAll(const std::string& path, std::size_t chunk, std::size_t limit = 0)
{
    InputFile file;
    EXPECT_TRUE(file.open(path).ok);
    LineReader reader(file, 0, chunk);
    reader.setLineLimit(limit);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line)) {
        lines.emplace_back(line);
    }
    EXPECT_EQ(reader.position(), file.size());
    return lines;
}

// Runs the same cases through the stream reader in the support code, so both readers must agree on
// every ending.
std::vector<std::string> ReadWithSupportReader(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    bool sawCrLf = false;
    while (ReadLineAnyEnding(in, line, sawCrLf)) {
        lines.push_back(line);
    }
    return lines;
}

struct LineCase
{
    std::string bytes;
    std::vector<std::string> lines;
};

// Any ending anywhere, also lone CRs after a CR LF; a final end starts no line.
TEST(LineReaderTest, EndsLinesAtCrLfLfAndLoneCrEverywhere)
{
    const std::vector<LineCase> cases{
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\rb\r", {"a", "", "b"}},
        {"x\n\r\ny", {"x", "", "y"}},
        {"1,2\r\n3,4\r5,6\n", {"1,2", "3,4", "5,6"}},
    };
    ScratchFolder folder;
    const std::string path = folder.file("lines.txt");
    for (const LineCase& c : cases) {
        WriteBytes(path, c.bytes);
        // Chunks of 1, 2 and 3 bytes can put a CR and its LF into different reads, while 1 MiB
        // reads each file at once.
        for (const std::size_t chunk : {1, 2, 3, 1 << 20}) {
            EXPECT_EQ(ReadAll(path, chunk), c.lines) << "chunk " << chunk << ": " << c.bytes;
        }
        EXPECT_EQ(ReadWithSupportReader(path), c.lines) << c.bytes;
    }
}

// A preview keeps the start of an endless line without holding the rest.
TEST(LineReaderTest, ALimitKeepsTheStartOfLongLinesAndTheirLength)
{
    ScratchFolder folder;
    const std::string path = folder.file("long.txt");
    WriteBytes(path, "abcdefghij\r\nxy\r" + std::string(5000, 'z') + "\r\nend");
    InputFile file;
    ASSERT_TRUE(file.open(path).ok);
    // With 7-byte chunks and a 4-byte limit, each line is cut to 4 bytes, but lineLength still
    // reports the full size, for example 5000 for the line of z's.
    LineReader reader(file, 0, 7);
    reader.setLineLimit(4);
    std::string_view line;
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    while (reader.next(line)) {
        seen.emplace_back(std::string(line), reader.lineLength());
    }
    const std::vector<std::pair<std::string, std::uint64_t>> expected{
        {"abcd", 10}, {"xy", 2}, {"zzzz", 5000}, {"end", 3}};
    EXPECT_EQ(seen, expected);
}

TEST(LineReaderTest, StartsAtAnOffsetAndOpensOnlyRegularFiles)
{
    ScratchFolder folder;
    const std::string path = folder.file("offset.txt");
    WriteBytes(path, "one\ntwo\nthree\n");
    InputFile file;
    ASSERT_TRUE(file.open(path).ok);
    // Starting at byte 4 skips "one\n"; after reading "two\n" the position is 8.
    LineReader reader(file, 4);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "two");
    EXPECT_EQ(reader.position(), 8u);

    InputFile other;
    // /dev/zero is refused, a folder is refused with a message mentioning "folder", and a missing
    // file fails to open.
    EXPECT_FALSE(other.open("/dev/zero").ok);
    const Result folderResult = other.open(folder.dir());
    EXPECT_FALSE(folderResult.ok);
    EXPECT_NE(folderResult.message.find("folder"), std::string::npos);
    EXPECT_FALSE(other.open(folder.file("missing.txt")).ok);
}

} // namespace
} // namespace brevol
