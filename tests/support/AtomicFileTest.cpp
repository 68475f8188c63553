/*
 * Tests that WriteFileAtomically replaces a file with exactly the given bytes. When an injected
 * fault hits the create, write, flush or rename step, it must report failure with a message, keep
 * the old contents and leave no second entry in the folder. Each test gets its own empty folder
 * under the system temp directory, and TearDown removes it.
 */
#include "support/AtomicFile.h"

#include "common/InjectedFileFaults.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using brevol::FileStep;
using brevol::Result;
using brevol::WriteFileAtomically;

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder name combines the random seed and the test name, so different tests and runs
        // do not share a folder. remove_all first clears anything left by an earlier aborted run.
        m_dir =
            fs::temp_directory_path() /
            ("brevol-atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts every entry in the test folder. A count of 1 after a write shows that no temporary
    // file was left beside the target.
    size_t EntriesInFolder() const
    {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
    brevol::test::InjectedFileFaults m_faults;
};

TEST_F(AtomicFileTest, ReplacesTheFileWithExactBytes)
{
    const auto target = m_dir / "out.txt";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "old\r\n").ok);
    // The explicit length of 7 keeps the embedded NUL and the 0xff byte in the string. The CRLF
    // checks that line endings are written untranslated.
    const std::string bytes("new\r\n\0\xff", 7);
    ASSERT_TRUE(WriteFileAtomically(target.string(), bytes).ok);
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary)
{
    const auto target = m_dir / "out.txt";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "good").ok);
    // Each pass clears the previous fault and injects only this step, so every step is made to
    // fail on its own against the same "good" file.
    for (auto step : {FileStep::Create, FileStep::Write, FileStep::Flush, FileStep::Rename}) {
        m_faults.clear();
        m_faults.inject(step);
        const Result written = WriteFileAtomically(target.string(), "bad", m_faults);
        EXPECT_FALSE(written.ok);
        EXPECT_FALSE(written.message.empty());
        EXPECT_EQ(Read(target), "good");
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
}

TEST_F(AtomicFileTest, AMissingFolderIsReported)
{
    // The parent folder does not exist, so the first step cannot create anything, and the message
    // must say so.
    const Result written = WriteFileAtomically((m_dir / "no" / "such.txt").string(), "x");
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.message.find("Cannot create"), std::string::npos);
}

} // namespace
