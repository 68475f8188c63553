#include "support/AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using brevol::AtomicWriteStep;
using brevol::InjectAtomicWriteFault;
using brevol::WriteFileAtomically;

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir =
            fs::temp_directory_path() /
            ("brevol-atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        InjectAtomicWriteFault(std::nullopt);
        fs::remove_all(m_dir);
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    size_t EntriesInFolder() const
    {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }
    fs::path m_dir;
};

TEST_F(AtomicFileTest, ReplacesTheFileWithExactBytes)
{
    const auto target = m_dir / "out.txt";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "old\r\n"));
    const std::string bytes("new\r\n\0\xff", 7);
    ASSERT_TRUE(WriteFileAtomically(target.string(), bytes));
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary)
{
    const auto target = m_dir / "out.txt";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "good"));
    for (auto step : {AtomicWriteStep::Create, AtomicWriteStep::Write, AtomicWriteStep::Flush,
                      AtomicWriteStep::Rename}) {
        InjectAtomicWriteFault(step);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(target.string(), "bad", &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read(target), "good");
        EXPECT_EQ(EntriesInFolder(), 1u);
    }
}

TEST_F(AtomicFileTest, AMissingFolderIsReported)
{
    std::string error;
    EXPECT_FALSE(WriteFileAtomically((m_dir / "no" / "such.txt").string(), "x", &error));
    EXPECT_NE(error.find("Cannot create"), std::string::npos);
}

} // namespace
