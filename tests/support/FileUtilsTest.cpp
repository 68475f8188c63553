/*
 * Tests the file helpers: existence checks, guarded delete and copy that retry or ask the user,
 * name and extension helpers, temporary file names, line-by-line text comparison, and line reading
 * that accepts CR, LF or CRLF. InjectedFileFaults makes a chosen step fail with a chosen errno,
 * optionally for a set number of attempts. StrictUserInterface answers prompts from a queue and
 * records each one, so tests can check how many prompts appeared and their text, title, icon and
 * buttons. Failed deletes and copies are also checked to keep the old file and leave no extra
 * entries in the folder.
 */
#include "support/FileUtils.h"

#include "common/FileBytes.h"
#include "common/GTestFakes.h"
#include "common/InjectedFileFaults.h"
#include "common/ScratchFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace brevol;
using brevol::test::ReadBytes;
using brevol::test::ScratchFolder;
using brevol::test::StrictUserInterface;
using brevol::test::WriteBytes;
namespace fs = std::filesystem;

namespace {

using brevol::test::FakeUserInterface;
using brevol::test::InjectedFileFaults;

// Each test gets a scratch folder and an empty fault set. The fault set is passed to every helper
// overload that accepts one.
class FileUtilsTest : public ::testing::Test
{
protected:
    ScratchFolder m_dir;
    InjectedFileFaults m_faults;
};

// ---- existence -------------------------------------------------------------

TEST_F(FileUtilsTest, OnlyOrdinaryFilesExist)
{
    WriteBytes(m_dir.file("a.txt"), "x");
    fs::create_directory(m_dir.file("folder"));
    FakeUserInterface ui;
    EXPECT_TRUE(FileExists(m_dir.file("a.txt"), ui));
    EXPECT_FALSE(FileExists(m_dir.file("folder"), ui));
    EXPECT_FALSE(FileExists(m_dir.file("missing.txt"), ui));
    // A path below a regular file cannot exist, so this is reported as absent rather than as a
    // fault.
    EXPECT_FALSE(FileExists(m_dir.file("a.txt/below"), ui));
    EXPECT_FALSE(FileExists("", ui));
    // Each of the five calls above pumps events once, so the count equals the number of calls.
    EXPECT_EQ(ui.pumps, 5);
}

TEST_F(FileUtilsTest, ExistenceIoFaultsAskRetryOrCancel)
{
    WriteBytes(m_dir.file("a.txt"), "x");
    const std::string path = m_dir.file("a.txt");
    {
        // One EIO fault makes the first check prompt. After Retry the second check succeeds and
        // finds the file.
        m_faults.inject(FileStep::Exists, EIO, 1);
        StrictUserInterface prompt({PromptAnswer::Retry});
        EXPECT_TRUE(FileExists(path, prompt, m_faults));
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text, "Cannot access the file: " + path);
        EXPECT_EQ(prompt.asked[0].title, "I/O Error");
        EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Exclamation);
        EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::RetryCancel);
    }
    {
        // ENOMEDIUM gets its own diskette text and title. Cancel makes FileExists answer false.
        m_faults.inject(FileStep::Exists, ENOMEDIUM, 1);
        StrictUserInterface prompt({PromptAnswer::Cancel});
        EXPECT_FALSE(FileExists(path, prompt, m_faults));
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text,
                  "Cannot access the file: " + path + ".  Insert the diskette and try again.");
        EXPECT_EQ(prompt.asked[0].title, "Error reading diskette");
    }
    {
        // EACCES is not offered a retry. The prompt gets no answers, the file counts as absent,
        // and the test checks that nothing was asked.
        m_faults.inject(FileStep::Exists, EACCES, 1);
        StrictUserInterface prompt;
        EXPECT_FALSE(FileExists(path, prompt, m_faults));
        EXPECT_TRUE(prompt.asked.empty());
    }
}

// ---- guarded delete and copy -----------------------------------------------

struct FaultCase
{
    // The errno injected for the case.
    int errorNumber;
    // True when the first three delete faults are retried without a prompt.
    bool deleteRetriesSilently;
    // Second line of the delete prompt, after the path.
    std::string deleteReason;
    // True when the first three copy faults are retried without a prompt.
    bool copyRetriesSilently;
    // Expected title of the copy prompt.
    std::string copyReason;
};

// Lets gtest name each parameter by its errno instead of dumping the struct's bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << "errno " << c.errorNumber;
}

class GuardedFaultTest : public FileUtilsTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(GuardedFaultTest, DeleteShowsItsReasonAfterTheSilentRetries)
{
    const FaultCase& c = GetParam();
    const std::string path = m_dir.file("victim.txt");
    WriteBytes(path, "keep");
    // Injected without a count, so every attempt faults until clear(). Any silent retries are used
    // up first, then the prompt appears.
    m_faults.inject(FileStep::Delete, c.errorNumber);
    StrictUserInterface prompt({PromptAnswer::Retry, PromptAnswer::Cancel});
    DeleteFileIfExists(path, prompt, m_faults);
    // Retry after the first message faults again and asks at once.
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].text, "Cannot delete the file: " + path + "\n" + c.deleteReason);
    EXPECT_EQ(prompt.asked[0].title, "Cannot delete file");
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::RetryCancel);
    // After Cancel the file is untouched.
    EXPECT_EQ(ReadBytes(path), "keep");

    // Three faults pass unseen where silent retries apply; otherwise each one asks.
    m_faults.clear();
    // With three faults, an errno that retries silently absorbs all of them and the fourth attempt
    // deletes. Any other errno prompts on each fault, so three Retry answers are queued.
    m_faults.inject(FileStep::Delete, c.errorNumber, 3);
    StrictUserInterface retrying(c.deleteRetriesSilently
                                     ? std::deque<PromptAnswer>{}
                                     : std::deque<PromptAnswer>(3, PromptAnswer::Retry));
    DeleteFileIfExists(path, retrying, m_faults);
    EXPECT_EQ(retrying.asked.size(), c.deleteRetriesSilently ? 0u : 3u);
    EXPECT_FALSE(fs::exists(path));
}

TEST_P(GuardedFaultTest, CopyShowsItsReasonAsTitleAfterTheSilentRetries)
{
    const FaultCase& c = GetParam();
    const std::string source = m_dir.file("source.txt");
    const std::string destination = m_dir.file("dest.txt");
    WriteBytes(source, "new");
    WriteBytes(destination, "old");
    // The fault persists, so the single Cancel ends the copy with false after any silent retries.
    m_faults.inject(FileStep::Copy, c.errorNumber);
    StrictUserInterface prompt({PromptAnswer::Cancel});
    EXPECT_FALSE(CopyFileIfExists(source, destination, prompt, m_faults));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, "Cannot copy the file: " + source + " to: " + destination);
    EXPECT_EQ(prompt.asked[0].title, c.copyReason);
    EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(ReadBytes(destination), "old");
    // Only source and destination remain, so the failed copy left no temporary file.
    EXPECT_EQ(test::EntriesIn(m_dir.path()).size(), 2u);

    m_faults.clear();
    m_faults.inject(FileStep::Copy, c.errorNumber, 3);
    StrictUserInterface retrying(c.copyRetriesSilently
                                     ? std::deque<PromptAnswer>{}
                                     : std::deque<PromptAnswer>(3, PromptAnswer::Retry));
    // Once the three faults are spent, the copy succeeds, returns true and overwrites the
    // destination.
    EXPECT_TRUE(CopyFileIfExists(source, destination, retrying, m_faults));
    EXPECT_EQ(retrying.asked.size(), c.copyRetriesSilently ? 0u : 3u);
    EXPECT_EQ(ReadBytes(destination), "new");
}

// Delete reason shared by EACCES and EPERM, the two permission errnos.
const std::string kPrivileges = "because you do not have sufficient user privileges for this "
                                "operation, or the file is in use.";
const std::string kInUse = "because it is currently in use by another person or process.";

// The errno table. Delete and copy can differ: EROFS, EBUSY and EISDIR give the in-use text with
// no silent retries on delete, but a read-only title with silent retries on copy. ENOSPC,
// ENAMETOOLONG, EINVAL and EILSEQ prompt at once for both. EMFILE falls through to an unspecified
// reason that carries its own number.
INSTANTIATE_TEST_SUITE_P(
    Faults, GuardedFaultTest,
    ::testing::Values(
        FaultCase{EACCES, true, kPrivileges, true, "Permission Denied"},
        FaultCase{EPERM, true, kPrivileges, true, "Permission Denied"},
        FaultCase{EROFS, false, kInUse, true, "Access error or destination file is read-only."},
        FaultCase{EBUSY, false, kInUse, true, "Access error or destination file is read-only."},
        FaultCase{EISDIR, false, kInUse, true, "Access error or destination file is read-only."},
        FaultCase{ENOENT, false, "Invalid Path", true, "Invalid Path"},
        FaultCase{ENOTDIR, false, "Invalid Path", true, "Invalid Path"},
        FaultCase{ENOSPC, false, "Disk Full", false, "Disk Full"},
        FaultCase{ENAMETOOLONG, false, "Bad File Name", false, "Bad File Name"},
        FaultCase{EINVAL, false, "Bad File Name", false, "Bad File Name"},
        FaultCase{EILSEQ, false, "Illegal File Name", false, "Illegal File Name"},
        FaultCase{EIO, true, "Disk I/O Error", true, "Disk I/O Error"},
        FaultCase{ENOMEDIUM, true, "Disk Not Ready", true, "Disk Not Ready"},
        FaultCase{ENODEV, true, "Disk Not Available", true, "Disk Not Available"},
        FaultCase{EMFILE, true, "Unspecified Error #" + std::to_string(EMFILE), true,
                  "Unspecified Error #" + std::to_string(EMFILE)}));

TEST_F(FileUtilsTest, ARealReadOnlyFolderGivesPermissionFaults)
{
    // Root ignores permission bits, so the real-folder check would not fault.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not bind root; the injected faults cover this";
    }
    const fs::path folder = m_dir.path() / "shut";
    const std::string inside = (folder / "inside.txt").string();
    fs::create_directory(folder);
    WriteBytes(inside, "kept");
    WriteBytes(m_dir.file("new.txt"), "new");
    // Read and execute only: entries can be listed and reached, but none can be added or removed.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // The destructor gives the owner full rights back even when an ASSERT returns early, so the
    // scratch folder can still be removed.
    struct Reopen
    {
        fs::path folder;
        ~Reopen() { fs::permissions(folder, fs::perms::owner_all); }
    } reopen{folder};

    StrictUserInterface deletePrompt({PromptAnswer::Cancel});
    DeleteFileIfExists(inside, deletePrompt, m_faults);
    ASSERT_EQ(deletePrompt.asked.size(), 1u); // after three silent retries
    EXPECT_EQ(deletePrompt.asked[0].text, "Cannot delete the file: " + inside + "\n" + kPrivileges);

    StrictUserInterface copyPrompt({PromptAnswer::Cancel});
    EXPECT_FALSE(CopyFileIfExists(m_dir.file("new.txt"), (folder / "copy.txt").string(), copyPrompt,
                                  m_faults));
    ASSERT_EQ(copyPrompt.asked.size(), 1u);
    EXPECT_EQ(copyPrompt.asked[0].title, "Permission Denied");
    EXPECT_EQ(ReadBytes(inside), "kept");
    // The folder still holds only inside.txt, so the refused copy left no temporary file in it.
    EXPECT_EQ(test::EntriesIn(folder).size(), 1u);
}

TEST_F(FileUtilsTest, DeletesAndCopiesRealFiles)
{
    const std::string source = m_dir.file("in.bin");
    const std::string bytes("line\r\n\0\xff end", 12);
    WriteBytes(source, bytes);
    // The unusual mode with the execute bit lets the next check show that the copy takes the
    // source's permissions.
    fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
    StrictUserInterface prompt;
    EXPECT_TRUE(CopyFileIfExists(source, m_dir.file("out.bin"), prompt, m_faults));
    EXPECT_EQ(ReadBytes(m_dir.file("out.bin")), bytes);
    EXPECT_EQ(fs::status(m_dir.file("out.bin")).permissions(), fs::status(source).permissions());
    // Copying a file onto itself keeps it whole.
    EXPECT_TRUE(CopyFileIfExists(source, source, prompt, m_faults));
    EXPECT_EQ(ReadBytes(source), bytes);
    // A missing source copies nothing and is no fault.
    EXPECT_TRUE(CopyFileIfExists(m_dir.file("none"), m_dir.file("none2"), prompt, m_faults));
    EXPECT_FALSE(fs::exists(m_dir.file("none2")));

    DeleteFileIfExists(m_dir.file("out.bin"), prompt, m_faults);
    EXPECT_FALSE(fs::exists(m_dir.file("out.bin")));
    DeleteFileIfExists(m_dir.file("out.bin"), prompt, m_faults); // already gone: nothing happens
    fs::create_directory(m_dir.file("folder"));
    DeleteFileIfExists(m_dir.file("folder"), prompt, m_faults); // not a file: left alone
    EXPECT_TRUE(fs::exists(m_dir.file("folder")));
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(FileUtilsTest, ReadOnlyFilesAreNeitherDeletedNorOverwritten)
{
    const std::string locked = m_dir.file("locked.txt");
    WriteBytes(locked, "precious");
    // Read-only for owner and group while the folder stays writable. The refusal must therefore
    // come from the file's own mode, not the folder.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);

    StrictUserInterface deletePrompt({PromptAnswer::Cancel});
    DeleteFileIfExists(locked, deletePrompt, m_faults);
    ASSERT_EQ(deletePrompt.asked.size(), 1u); // no silent retries for this one
    EXPECT_EQ(deletePrompt.asked[0].text,
              "Cannot delete the file: " + locked +
                  "\nbecause the file is read-only.  Change the file attribute to read/write to "
                  "continue.");
    EXPECT_EQ(ReadBytes(locked), "precious");

    WriteBytes(m_dir.file("new.txt"), "new");
    StrictUserInterface copyPrompt({PromptAnswer::Cancel});
    // A read-only destination stops the copy with the access-error title and keeps its contents.
    EXPECT_FALSE(CopyFileIfExists(m_dir.file("new.txt"), locked, copyPrompt, m_faults));
    ASSERT_EQ(copyPrompt.asked.size(), 1u);
    EXPECT_EQ(copyPrompt.asked[0].title, "Access error or destination file is read-only.");
    EXPECT_EQ(ReadBytes(locked), "precious");
}

TEST_F(FileUtilsTest, CopyIntoAMissingFolderFailsWithInvalidPath)
{
    WriteBytes(m_dir.file("a.txt"), "a");
    // The folder never appears, so after the silent retries Retry leads to a second prompt, and
    // Cancel ends with false.
    StrictUserInterface prompt({PromptAnswer::Retry, PromptAnswer::Cancel});
    EXPECT_FALSE(
        CopyFileIfExists(m_dir.file("a.txt"), m_dir.file("no/such/b.txt"), prompt, m_faults));
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].title, "Invalid Path");
}

TEST_F(FileUtilsTest, CopyOntoAFolderIsAnAccessError)
{
    WriteBytes(m_dir.file("a.txt"), "a");
    fs::create_directory(m_dir.file("taken"));
    WriteBytes(m_dir.file("taken/inside.txt"), "kept");
    StrictUserInterface prompt({PromptAnswer::Cancel});
    // The destination is a folder. The copy is refused, the file inside survives, and only a.txt
    // and the folder remain.
    EXPECT_FALSE(CopyFileIfExists(m_dir.file("a.txt"), m_dir.file("taken"), prompt, m_faults));
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].title, "Access error or destination file is read-only.");
    EXPECT_EQ(ReadBytes(m_dir.file("taken/inside.txt")), "kept");
    EXPECT_EQ(test::EntriesIn(m_dir.path()).size(), 2u);
}

TEST_F(FileUtilsTest, AFileRemovedBeforeRetryCountsAsDeleted)
{
    // The user clears the fault and removes the file by hand, then chooses Retry.
    class RemoveThenRetry : public FakeUserInterface
    {
    public:
        RemoveThenRetry(std::string path, InjectedFileFaults& faults)
            : m_path(std::move(path)), m_faults(faults)
        {}
        PromptAnswer askWithDefault(const std::string&, const std::string&, PromptIcon,
                                    PromptButtons, PromptAnswer) override
        {
            // Every prompt clears the faults and removes the file, then answers Retry the first
            // time and Cancel after that.
            ++asked;
            m_faults.clear();
            fs::remove(m_path);
            return asked == 1 ? PromptAnswer::Retry : PromptAnswer::Cancel;
        }
        int asked = 0;

    private:
        std::string m_path;
        InjectedFileFaults& m_faults;
    };
    const std::string path = m_dir.file("held.txt");
    WriteBytes(path, "x");
    // EBUSY has no silent retries, so the first fault prompts at once.
    m_faults.inject(FileStep::Delete, EBUSY);
    RemoveThenRetry prompt(path, m_faults);
    DeleteFileIfExists(path, prompt, m_faults);
    // One prompt only: the retry finds the file gone and treats the delete as done instead of
    // asking again.
    EXPECT_EQ(prompt.asked, 1);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FileUtilsTest, AFailedRenameLeavesTheOldDestinationAndNoTemporary)
{
    WriteBytes(m_dir.file("src"), "new contents");
    WriteBytes(m_dir.file("dst"), "old contents");
    // Only the final replace step fails. ENOSPC maps to Disk Full, the destination keeps its old
    // contents, and no temporary file remains.
    m_faults.inject(FileStep::Replace, ENOSPC);
    StrictUserInterface prompt({PromptAnswer::Cancel});
    EXPECT_FALSE(CopyFileIfExists(m_dir.file("src"), m_dir.file("dst"), prompt, m_faults));
    EXPECT_EQ(prompt.asked.at(0).title, "Disk Full");
    EXPECT_EQ(ReadBytes(m_dir.file("dst")), "old contents");
    EXPECT_EQ(test::EntriesIn(m_dir.path()).size(), 2u);
}

// Without windows, a fault cancels as a box closed without a choice would.
TEST_F(FileUtilsTest, WithoutWindowsAFaultCancels)
{
    WriteBytes(m_dir.file("a"), "a");
    m_faults.inject(FileStep::Copy, ENOSPC);
    // With no windows, the copy fails without asking. The same fault with a prompting interface
    // asks exactly once, since ENOSPC has no silent retries.
    HeadlessUserInterface headless;
    EXPECT_FALSE(CopyFileIfExists(m_dir.file("a"), m_dir.file("b"), headless, m_faults));
    StrictUserInterface asking({PromptAnswer::Cancel});
    EXPECT_FALSE(CopyFileIfExists(m_dir.file("a"), m_dir.file("b"), asking, m_faults));
    EXPECT_EQ(asking.asked.size(), 1u);
}

// ---- names -----------------------------------------------------------------

TEST(FileNameTest, FileNamePartAndStripExtension)
{
    struct Case
    {
        std::string path;
        std::string namePart;
        std::string stripped;
    };
    // FileNamePart takes what follows the last '/' and trims surrounding spaces. StripExtension
    // drops only the last extension of the final component: dots in folder names are ignored, a
    // trailing space goes with the extension, and a leading space in the name is kept.
    for (const Case& c : std::vector<Case>{
             {"/data/x.bdc", "x.bdc", "/data/x"},
             {"/data/", "", "/data/"},
             {"x.bdc", "x.bdc", "x"},
             {"x", "x", "x"},
             {"/ver1.2/file", "file", "/ver1.2/file"},
             {"/data/ name.txt ", "name.txt", "/data/ name"},
             {"/data/archive.tar.gz", "archive.tar.gz", "/data/archive.tar"},
             {"C:x.bdc", "C:x.bdc", "C:x"}, // no drive letters here
         }) {
        EXPECT_EQ(FileNamePart(c.path), c.namePart) << c.path;
        EXPECT_EQ(StripExtension(c.path), c.stripped) << c.path;
    }
    // ShortPathOf returns the path unchanged, spaces included.
    EXPECT_EQ(ShortPathOf("/a b/c.brv"), "/a b/c.brv");
    // An empty folder stays empty instead of becoming a root separator.
    EXPECT_EQ(WithTrailingSeparator(""), "");
    EXPECT_EQ(WithTrailingSeparator("/data"), "/data/");
    EXPECT_EQ(WithTrailingSeparator("/data/"), "/data/");
    // The dot in the folder name is not an extension, so the new one is appended.
    EXPECT_EQ(ReplaceExtension("/ver1.2/study", ".err"), "/ver1.2/study.err");
}

TEST(TempFileNameTest, CreatesANewEmptyUniqueFile)
{
    // Each call creates a real file, so two calls must give two distinct names.
    const std::string a = TempFileName("brvtmp");
    const std::string b = TempFileName("brvtmp");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), fs::temp_directory_path());
    // Only the first three characters of the prefix are checked at the start of the file name.
    EXPECT_EQ(fs::path(a).filename().string().substr(0, 3), "brv");
    EXPECT_TRUE(fs::is_regular_file(a));
    EXPECT_EQ(fs::file_size(a), 0u);
    fs::remove(a);
    fs::remove(b);
    // A prefix containing a separator still gives a file directly in the temp directory.
    const std::string odd = TempFileName("a/");
    EXPECT_EQ(fs::path(odd).parent_path(), fs::temp_directory_path());
    fs::remove(odd);
}

// ---- text comparison and line reading ------------------------------------------

TEST_F(FileUtilsTest, ComparesTextFilesLineByLine)
{
    // The same two lines in CRLF, LF, upper-case, with an extra blank line, and cut short, plus
    // two empty files.
    WriteBytes(m_dir.file("a"), "One\r\nTwo\r\n");
    WriteBytes(m_dir.file("lf"), "One\nTwo\n");
    WriteBytes(m_dir.file("upper"), "ONE\r\nTWO\r\n");
    WriteBytes(m_dir.file("extra"), "One\r\nTwo\r\n\r\n");
    WriteBytes(m_dir.file("short"), "One\r\n");
    WriteBytes(m_dir.file("empty"), "");
    WriteBytes(m_dir.file("empty2"), "");
    StrictUserInterface ui;
    struct Case
    {
        std::string first;
        std::string second;
        bool exact;
        bool same;
    };
    // Two missing files count as equal, but missing against existing does not. Line endings never
    // matter, and exact=false also ignores case. A trailing blank line or a missing line makes the
    // files differ, whichever side is first.
    for (const Case& c : std::vector<Case>{
             {"missing1", "missing2", true, true},
             {"a", "missing", true, false},
             {"missing", "a", true, false},
             {"a", "a", true, true},
             {"a", "lf", true, true},
             {"a", "upper", true, false},
             {"a", "upper", false, true},
             {"a", "extra", true, false},
             {"extra", "a", true, false},
             {"a", "short", true, false},
             {"empty", "empty2", true, true},
             {"empty", "a", true, false},
         }) {
        EXPECT_EQ(SameFileContents(m_dir.file(c.first), m_dir.file(c.second), c.exact, ui), c.same)
            << c.first << " vs " << c.second;
    }
}

TEST(ReadLineAnyEndingTest, AcceptsEveryLineEnding)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
        bool crLf;
    };
    // A final line with no ending is still returned, empty input gives no lines, and a lone "\n"
    // gives one empty line. In "a\r\r\nb\n\rc", CR ends "a", CRLF ends an empty line, LF ends "b",
    // and CR ends another empty line. The flag records whether any CRLF was seen.
    for (const Case& c : std::vector<Case>{
             {"a\rb\rc\r", {"a", "b", "c"}, false},
             {"a\nb\n", {"a", "b"}, false},
             {"a\r\nb\r\nc", {"a", "b", "c"}, true},
             {"a\r\n\r\nb\r\n", {"a", "", "b"}, true},
             {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}, true},
             {"", {}, false},
             {"\n", {""}, false},
         }) {
        std::istringstream in(c.bytes);
        bool crLf = false;
        std::vector<std::string> lines;
        std::string line;
        while (ReadLineAnyEnding(in, line, crLf)) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(crLf, c.crLf);
    }
}

TEST(ReadLineAnyEndingTest, TheFlagTurnsTrueAtTheFirstCrLf)
{
    // The flag stays false through the lone CR and turns true when the pair is read. It is never
    // reset after that.
    std::istringstream in("lone\rpair\r\nnext\r\n");
    bool crLf = false;
    std::string line;
    ASSERT_TRUE(ReadLineAnyEnding(in, line, crLf));
    EXPECT_EQ(line, "lone");
    EXPECT_FALSE(crLf);
    ASSERT_TRUE(ReadLineAnyEnding(in, line, crLf));
    EXPECT_EQ(line, "pair");
    EXPECT_TRUE(crLf);
    ASSERT_TRUE(ReadLineAnyEnding(in, line, crLf));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(ReadLineAnyEnding(in, line, crLf));
}

} // namespace
