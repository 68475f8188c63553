#include "fileio/RegularFile.h"

#include "common/FileBytes.h"
#include "common/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using brevol::ReadRegularFile;
using brevol::SameFileOnDisk;
using brevol::test::ScratchFolder;

namespace {

// What never ends (/dev/zero, a link to it), what never answers (a pipe
// without a writer: opening it must not wait) and what is no file at all are
// refused at once with their reason.
TEST(RegularFile, OnlyRegularFilesAreRead)
{
    ScratchFolder folder;
    fs::create_symlink("/dev/zero", folder.file("zero.csv"));
    ASSERT_EQ(::mkfifo(folder.file("pipe.csv").c_str(), 0600), 0);
    fs::create_directories(folder.path() / "folder.csv");
    struct Case
    {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {folder.file("zero.csv"), "not a regular file"},
        {folder.file("pipe.csv"), "not a regular file"},
        {folder.file("folder.csv"), "it is a folder"},
        {folder.file("missing.csv"), "no such file"},
    };
    for (const Case& c : cases) {
        std::string bytes = "unchanged";
        const brevol::Result read = ReadRegularFile(c.path, 1 << 20, bytes);
        EXPECT_FALSE(read.ok) << c.path;
        EXPECT_EQ(read.message, c.reason) << c.path;
        EXPECT_EQ(bytes, "unchanged");
    }
}

TEST(RegularFile, AFileBeyondTheBoundIsRefusedAndOneWithinItReadWhole)
{
    ScratchFolder folder;
    const std::string path = folder.file("data.csv");
    const std::string content("1,2\r\n\0\xff", 7);
    brevol::test::WriteBytes(path, content);
    std::string bytes;
    ASSERT_TRUE(ReadRegularFile(path, 7, bytes).ok);
    EXPECT_EQ(bytes, content);
    const brevol::Result refused = ReadRegularFile(path, 6, bytes);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "it is larger than 6 bytes");
    EXPECT_EQ(brevol::LargerThanReason(std::uint64_t(4) << 30), "it is larger than 4 GiB");
}

// Files are the same by identity, not by name: another spelling, a symbolic
// link and a hard link all lead to the one file.
TEST(RegularFile, SameFileOnDiskComparesIdentityNotNames)
{
    ScratchFolder folder;
    const std::string data = folder.file("data.csv");
    brevol::test::WriteBytes(data, "1\n");
    brevol::test::WriteBytes(folder.file("other.csv"), "1\n");
    fs::create_symlink("data.csv", folder.file("soft.err"));
    fs::create_hard_link(data, folder.file("hard.err"));
    EXPECT_TRUE(SameFileOnDisk(data, data));
    EXPECT_TRUE(SameFileOnDisk(data, (folder.path() / "." / "data.csv").string()));
    EXPECT_TRUE(SameFileOnDisk(data, folder.file("soft.err")));
    EXPECT_TRUE(SameFileOnDisk(folder.file("hard.err"), data));
    EXPECT_FALSE(SameFileOnDisk(data, folder.file("other.csv")));
    EXPECT_FALSE(SameFileOnDisk(data, folder.file("missing.csv")));
    EXPECT_FALSE(SameFileOnDisk(folder.file("missing.csv"), folder.file("missing.csv")));
}

} // namespace
