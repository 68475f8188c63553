#include "fileio/AtomicFile.h"

#include "common/DeadProcess.h"
#include "common/FileBytes.h"
#include "common/InjectedFileFaults.h"
#include "common/ScratchFolder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using brevol::FileStep;
using brevol::ReplaceFault;
using brevol::ReplaceFileAtomically;
using brevol::ReplaceOutcome;
using brevol::Result;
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
    void TearDown() override { fs::remove_all(m_dir); }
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
    brevol::test::InjectedFileFaults m_faults;
};

TEST_F(AtomicFileTest, ReplacesTheFileWithExactBytes)
{
    const auto target = m_dir / "out.txt";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "old\r\n").ok);
    const std::string bytes("new\r\n\0\xff", 7);
    ASSERT_TRUE(WriteFileAtomically(target.string(), bytes).ok);
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(AtomicFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary)
{
    const auto target = m_dir / "out.txt";
    ASSERT_TRUE(WriteFileAtomically(target.string(), "good").ok);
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
    const Result written = WriteFileAtomically((m_dir / "no" / "such.txt").string(), "x");
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.message.find("Cannot create"), std::string::npos);
}

// The step that failed, the error and the file actually replaced (where the
// link leads) reach the caller, for the engine and pattern to word in their
// own way; the workbench's wording names the same files.
TEST(AtomicFileOutcome, AFailedStepIsReportedWithTheFileBehindTheLink)
{
    brevol::test::ScratchFolder folder;
    fs::create_directories(folder.path() / "real");
    const std::string real = folder.file("real/data.bdc");
    brevol::test::WriteBytes(real, "old");
    const std::string link = folder.file("data.bdc");
    fs::create_symlink("real/data.bdc", link);

    struct Case
    {
        FileStep step;
        int error;
        ReplaceFault fault;
        std::string messageStart;
    };
    const Case cases[] = {
        {FileStep::Create, EACCES, ReplaceFault::Create,
         "Cannot create a temporary file beside " + real + ": "},
        {FileStep::Write, ENOSPC, ReplaceFault::Write, "Cannot write " + real + ".~"},
        {FileStep::Flush, EIO, ReplaceFault::Write, "Cannot write " + real + ".~"},
        {FileStep::Rename, EBUSY, ReplaceFault::Rename, "Cannot replace " + real + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        brevol::test::InjectedFileFaults faults;
        faults.inject(c.step, c.error);
        const ReplaceOutcome outcome = ReplaceFileAtomically(link, "new", faults);
        EXPECT_EQ(outcome.fault, c.fault);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.target, real);
        EXPECT_EQ(outcome.temporary.empty(), c.step == FileStep::Create);
        EXPECT_FALSE(fs::exists(outcome.temporary));

        const Result written = WriteFileAtomically(link, "new", faults);
        EXPECT_EQ(written.message.rfind(c.messageStart, 0), 0u) << written.message;
        EXPECT_TRUE(written.message.ends_with(std::string(": ") + std::strerror(c.error)))
            << written.message;
        EXPECT_EQ(brevol::test::ReadBytes(real), "old");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(brevol::test::EntriesIn(folder.path() / "real"),
                  std::vector<std::string>{"data.bdc"});
    }
}

// Links planted where a writer might put its temporary file are never
// written through: not at the names of earlier versions (process id and
// counter), not at the literal template of the random name.
TEST(AtomicFileLinks, APlantedLinkIsNeverFollowed)
{
    brevol::test::ScratchFolder folder;
    const std::string target = folder.file("report.err");
    const std::string victim = folder.file("victim.txt");
    brevol::test::WriteBytes(victim, "precious");
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::string> planted = {target + ".~" + pid + "-0",
                                              target + ".~" + pid + ".XXXXXX", target + ".tmp"};
    for (const std::string& link : planted) {
        fs::create_symlink(victim, link);
    }
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WriteFileAtomically(target, "report " + std::to_string(i)).ok);
    }
    EXPECT_EQ(brevol::test::ReadBytes(victim), "precious");
    EXPECT_EQ(brevol::test::ReadBytes(target), "report 2");
    EXPECT_FALSE(fs::is_symlink(target));
    for (const std::string& link : planted) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    EXPECT_EQ(folder.entries().size(), 2 + planted.size());
}

// A writer killed halfway leaves its temporary file; the next write removes
// it once its process is gone, and leaves alone what is not plainly such a
// file: one of a running process, a link, a name of another form.
TEST(AtomicFileLinks, StaleTemporaryFilesOfEndedWritersAreRemoved)
{
    brevol::test::ScratchFolder folder;
    const std::string target = folder.file("data.bdc");
    const std::string dead = std::to_string(brevol::test::DeadProcessId());
    const std::string living = std::to_string(::getppid());
    const std::string stale = target + ".~" + dead + ".a1B2c3";
    const std::string running = target + ".~" + living + ".a1B2c3";
    const std::string link = target + ".~" + dead + ".zzzzzz";
    const std::string odd = target + ".~" + dead + ".toolong";
    for (const std::string& path : {stale, running, odd}) {
        brevol::test::WriteBytes(path, "partial");
    }
    fs::create_symlink(folder.file("elsewhere"), link);

    ASSERT_TRUE(WriteFileAtomically(target, "saved").ok);
    EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_EQ(brevol::test::ReadBytes(target), "saved");
}

// Saving through a link replaces the file it leads to, in that file's
// folder, and the link stays a link; the file keeps its permission bits,
// and a new file gets those the process's umask gives.
TEST(AtomicFileLinks, ASaveThroughALinkKeepsTheLinkAndThePermissions)
{
    brevol::test::ScratchFolder folder;
    fs::create_directories(folder.path() / "real");
    const std::string real = folder.file("real/data.bdc");
    brevol::test::WriteBytes(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = folder.file("data.bdc");
    fs::create_symlink("real/data.bdc", link);
    const std::string chained = folder.file("chained.bdc");
    fs::create_symlink("data.bdc", chained);

    ASSERT_TRUE(WriteFileAtomically(link, "new").ok);
    ASSERT_TRUE(WriteFileAtomically(chained, "newer").ok);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_EQ(brevol::test::ReadBytes(real), "newer");
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chained.bdc", "data.bdc", "real"}));
    EXPECT_EQ(brevol::test::EntriesIn(folder.path() / "real"),
              std::vector<std::string>{"data.bdc"});

    const mode_t mask = ::umask(027);
    const std::string fresh = folder.file("fresh.err");
    const bool written = WriteFileAtomically(fresh, "x").ok;
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(fresh).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A save over a pipe or through a link to a device would replace the node
// with a plain file (as root, even /dev/null); it is refused and the node
// stays what it was. Nothing is written to the real /dev/null: the test
// checks it is still a character device.
TEST(AtomicFileLinks, ATargetThatIsNotARegularFileIsRefusedUntouched)
{
    brevol::test::ScratchFolder folder;
    const std::string pipe = folder.file("pipe.bdc");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = folder.file("device.bdc");
    fs::create_symlink("/dev/null", device);
    const std::string pipeLink = folder.file("pipe-link.bdc");
    fs::create_symlink("pipe.bdc", pipeLink);

    struct Case
    {
        std::string path;
        std::string target;
    };
    for (const Case& c : {Case{pipe, pipe}, Case{pipeLink, pipe}, Case{device, "/dev/null"}}) {
        const Result written = WriteFileAtomically(c.path, "new");
        EXPECT_FALSE(written.ok) << c.path;
        EXPECT_EQ(written.message, "Cannot replace " + c.target + ": it is not a regular file");
    }
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status("/dev/null")));
    EXPECT_EQ(folder.entries(),
              (std::vector<std::string>{"device.bdc", "pipe-link.bdc", "pipe.bdc"}));
}

} // namespace
