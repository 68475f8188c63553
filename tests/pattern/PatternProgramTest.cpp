/*
 * Runs the whole pattern program in a scratch folder and checks what a user sees: the bytes of
 * PATTERN.OUT, the text on the error stream and the exit status. The status is 0 on success and 4
 * on each failure shown here. Most tests first fill PATTERN.OUT with kOldOutput and count the
 * folder's entries afterwards. That way they can tell that a failure left the earlier output as it
 * was and left no temporary file. An AtomicFileWriter built with a hook that returns an errno for
 * a chosen Step injects write failures.
 */
#include "pattern/PatternProgram.h"

#include "common/DeadProcess.h"
#include "common/FileBytes.h"
#include "common/ScratchFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pattern {
namespace {

using brevol::test::ReadBytes;
using brevol::test::ScratchFolder;
using brevol::test::WriteBytes;

// Folder of fixture inputs and their expected outputs, named by the PATTERN_TEST_DATA macro.
const std::string kData = PATTERN_TEST_DATA;
// Put into PATTERN.OUT before a run, so a test can see whether the file was replaced or kept.
const std::string kOldOutput = " old results the user keeps \r\n";

struct RunResult
{
    int status;
    std::string err;
};

// Runs the program on the folder with the given writer (the real file system by default) and
// captures both the status and all error text.
RunResult RunIn(const ScratchFolder& folder, AtomicFileWriter writer = AtomicFileWriter())
{
    std::ostringstream err;
    const int status = PatternProgram(folder.path(), std::move(writer)).Run(err);
    return {status, err.str()};
}

// The expected outputs were produced by tests/data/pattern/reference_pattern.py,
// a separate implementation of the same arithmetic.
TEST(PatternProgramTest, WritesTheExpectedBytesForEachFixture)
{
    struct Case
    {
        std::string input;
        std::string expected;
    };
    // PATTERN_EXAMPLES names a separate folder, so only the first input comes from outside the
    // test data folder.
    const std::vector<Case> cases = {
        {std::string(PATTERN_EXAMPLES) + "/PATTERN.IN", kData + "/example.out"},
        {kData + "/forms.in", kData + "/forms.out"}, // every field form, CR LF input
        {kData + "/wide.in", kData + "/wide.out"},   // 12 items, 11 profiles
        {kData + "/four_factors.in", kData + "/four_factors.out"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        WriteBytes(folder.file("PATTERN.IN"), ReadBytes(c.input));
        WriteBytes(folder.file("PATTERN.OUT"), kOldOutput);
        const RunResult run = RunIn(folder);
        EXPECT_EQ(run.status, 0) << c.input;
        EXPECT_EQ(run.err, "") << c.input;
        EXPECT_EQ(ReadBytes(folder.file("PATTERN.OUT")), ReadBytes(c.expected)) << c.input;
        // Two entries means only PATTERN.IN and PATTERN.OUT: the file was replaced in place.
        EXPECT_EQ(folder.entries().size(), 2u) << c.input; // no temporary file left behind
    }
}

TEST(PatternProgramTest, NoPatternsGiveAnEmptyOutputFile)
{
    ScratchFolder folder;
    // The input lists no pattern lines, yet the run still succeeds and replaces the old output
    // with an empty file.
    WriteBytes(folder.file("PATTERN.IN"), "2 1 0\nF            1.0       1.0\n3\n0\n");
    WriteBytes(folder.file("PATTERN.OUT"), kOldOutput);
    EXPECT_EQ(RunIn(folder).status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.file("PATTERN.OUT")));
    EXPECT_EQ(ReadBytes(folder.file("PATTERN.OUT")), "");
}

TEST(PatternProgramTest, AMissingInputIsReportedAndNothingIsWritten)
{
    ScratchFolder folder;
    const RunResult run = RunIn(folder);
    // A missing input fails before any output exists, so PATTERN.OUT is not even created.
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "pattern: cannot open PATTERN.IN in " + folder.path().string() +
                           ": the file does not exist\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("PATTERN.OUT")));

    // A folder with the input's name is reported with its own reason rather than as a missing
    // file.
    std::filesystem::create_directory(folder.path() / "PATTERN.IN");
    EXPECT_EQ(RunIn(folder).err, "pattern: cannot open PATTERN.IN in " + folder.path().string() +
                                     ": it is a folder\n");
}

TEST(PatternProgramTest, UnreadableInputLeavesAnEarlierOutputUntouched)
{
    struct Case
    {
        std::string input;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"2 0 0\n", "pattern: PATTERN.IN, line 1, column 3: NFAC is 0; expected the number of "
                    "latent factors, from 1 to 10\n"},
        {"2 1 0\nF         1.0  x\n",
         "pattern: PATTERN.IN, line 2, column 16: 'x' is not valid in a numeric field (columns "
         "11-20); expected a number for item 1 of row line 1 of 1 (loadings on factor 1), such as "
         "-1.25, 1.5E-2 or 125000 (no decimal point: the last five digits are decimals)\n"},
        {"2 1 0\nF\n1\n2\n11\n",
         "pattern: PATTERN.IN, line 6, column 1: the file ends here; expected pattern line 2, "
         "one response digit per item\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        WriteBytes(folder.file("PATTERN.IN"), c.input);
        WriteBytes(folder.file("PATTERN.OUT"), kOldOutput);
        const RunResult run = RunIn(folder);
        EXPECT_EQ(run.status, 4) << c.input;
        EXPECT_EQ(run.err, c.err);
        // Reading fails before anything is written, so the old output survives byte for byte.
        EXPECT_EQ(ReadBytes(folder.file("PATTERN.OUT")), kOldOutput);
        EXPECT_EQ(folder.entries().size(), 2u);
    }
}

TEST(PatternProgramTest, ProbabilitiesTooSmallToRepresentAreReported)
{
    // Thirty items each clamped to 1E-11 multiply to about 1E-330, below the
    // smallest double: the only listed pattern would get 0 / 0.
    std::string input = "30 1 1\nF\n\n\n"; // zero loadings on three lines
    input += "C         -100.     -100.     -100.     -100.     -100.     -100.     -100.     "
             "-100.     -100.     -100.\n";
    input += "          -100.     -100.     -100.     -100.     -100.     -100.     -100.     "
             "-100.     -100.     -100.\n";
    input += "          -100.     -100.     -100.     -100.     -100.     -100.     -100.     "
             "-100.     -100.     -100.\n";
    input += "1\nC             1.\n1\n" + std::string(30, '1') + "\n";
    ScratchFolder folder;
    WriteBytes(folder.file("PATTERN.IN"), input);
    WriteBytes(folder.file("PATTERN.OUT"), kOldOutput);
    const RunResult run = RunIn(folder);
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "pattern: profile 1: the probabilities of the listed patterns cannot be "
                       "represented (they are too small, or the coefficients too large, for "
                       "double precision); PATTERN.OUT not written\n");
    // The failure comes after the input has been read but before any writing, so the earlier
    // output survives.
    EXPECT_EQ(ReadBytes(folder.file("PATTERN.OUT")), kOldOutput);
}

TEST(PatternProgramTest, AFailedWriteLeavesTheEarlierOutputAndNoTemporaryFile)
{
    using Step = AtomicFileWriter::Step;
    // Each pass fails exactly one step with ENOSPC; the hook returns 0, meaning success, for every
    // other step.
    for (Step failing : {Step::Create, Step::Write, Step::Flush, Step::Rename}) {
        ScratchFolder folder;
        WriteBytes(folder.file("PATTERN.IN"), ReadBytes(kData + "/forms.in"));
        WriteBytes(folder.file("PATTERN.OUT"), kOldOutput);
        const AtomicFileWriter writer(
            [failing](Step step) { return step == failing ? ENOSPC : 0; });
        const RunResult run = RunIn(folder, writer);
        const std::string target = (folder.path() / "PATTERN.OUT").string();
        const std::string reason = std::generic_category().message(ENOSPC);
        // The message names the failed step: Create and Rename have their own wording, while Write
        // and Flush share "write a temporary file".
        const std::string what =
            failing == Step::Create   ? "create a temporary file beside " + target
            : failing == Step::Rename ? "replace " + target
                                      : "write a temporary file beside " + target;
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, "pattern: cannot " + what + ": " + reason +
                               "; an earlier PATTERN.OUT is unchanged\n");
        EXPECT_EQ(ReadBytes(folder.file("PATTERN.OUT")), kOldOutput);
        // Two entries means the half-written temporary file was removed after each failure.
        EXPECT_EQ(folder.entries().size(), 2u);
    }
}

TEST(PatternProgramTest, AnOutputThatCannotBeReplacedIsReported)
{
    ScratchFolder folder;
    WriteBytes(folder.file("PATTERN.IN"), ReadBytes(kData + "/forms.in"));
    // A non-empty folder in the output's place cannot be replaced by a rename; its content must
    // stay.
    std::filesystem::create_directory(folder.path() / "PATTERN.OUT");
    WriteBytes(folder.file("PATTERN.OUT/keep"), "x");
    const RunResult run = RunIn(folder);
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("pattern: cannot replace " + (folder.path() / "PATTERN.OUT").string()),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(folder.file("PATTERN.OUT/keep")), "x");
    // Two entries are the input and the folder: no temporary file remains.
    EXPECT_EQ(folder.entries().size(), 2u);
}

// A pipe, or a link to a device, in the output's place is refused and stays.
TEST(PatternProgramTest, AnOutputThatIsNotARegularFileIsRefusedUntouched)
{
    for (const bool pipe : {true, false}) {
        ScratchFolder folder;
        WriteBytes(folder.file("PATTERN.IN"), ReadBytes(kData + "/forms.in"));
        const std::string out = folder.file("PATTERN.OUT");
        if (pipe) {
            ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
        } else {
            std::filesystem::create_symlink("/dev/null", out);
        }
        const RunResult run = RunIn(folder);
        EXPECT_EQ(run.status, 4);
        // For the link, the message names /dev/null, the file the link leads to, not the link
        // itself.
        const std::string target = pipe ? out : "/dev/null";
        EXPECT_NE(run.err.find("pattern: cannot replace " + target + ": it is not a regular file"),
                  std::string::npos)
            << run.err;
        // The pipe stays a pipe and the link stays a link; neither is swapped for a regular file.
        EXPECT_EQ(pipe, std::filesystem::is_fifo(std::filesystem::symlink_status(out)));
        EXPECT_EQ(!pipe, std::filesystem::is_symlink(out));
        EXPECT_EQ(folder.entries().size(), 2u);
    }
    // The device behind the link was not replaced either.
    EXPECT_TRUE(std::filesystem::is_character_file(std::filesystem::symlink_status("/dev/null")));
}

// A link planted where the program once put its temporary file (or at the
// template of its random name) is never written through; a temporary file
// left by a killed run neither blocks nor stays.
TEST(PatternProgramTest, PlantedLinksAndStaleTemporaryFilesDoNoHarm)
{
    ScratchFolder folder;
    WriteBytes(folder.file("PATTERN.IN"), ReadBytes(kData + "/forms.in"));
    WriteBytes(folder.file("victim.txt"), "precious");
    const std::string pid = std::to_string(::getpid());
    const std::string out = folder.file("PATTERN.OUT");
    // Links under three likely temporary names, all leading to victim.txt, whose content must
    // still read "precious" after the run.
    for (const std::string& name :
         {out + "." + pid + ".tmp", out + ".~" + pid + ".XXXXXX", out + ".tmp"}) {
        std::filesystem::create_symlink(folder.file("victim.txt"), name);
    }
    // A leftover in the shape of the random temporary name, with the id of a process that no
    // longer exists.
    const std::string stale =
        out + ".~" + std::to_string(brevol::test::DeadProcessId()) + ".Ab12Cd";
    WriteBytes(stale, "half a run");

    EXPECT_EQ(RunIn(folder).status, 0);
    EXPECT_EQ(ReadBytes(folder.file("victim.txt")), "precious");
    EXPECT_EQ(ReadBytes(out), ReadBytes(kData + "/forms.out"));
    EXPECT_FALSE(std::filesystem::is_symlink(out));
    // The stale file is gone, not merely skipped.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(stale)));
    // Six entries, so the run added nothing beyond its output.
    EXPECT_EQ(folder.entries().size(), 6u); // input, output, victim and the three links
}

// PATTERN.OUT that is a link stays one: the file it leads to is replaced,
// keeping its permissions.
TEST(PatternProgramTest, AnOutputThatIsALinkStaysALink)
{
    ScratchFolder folder;
    WriteBytes(folder.file("PATTERN.IN"), ReadBytes(kData + "/forms.in"));
    std::filesystem::create_directories(folder.path() / "results");
    const std::string real = folder.file("results/forms.out");
    WriteBytes(real, kOldOutput);
    const auto perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                       std::filesystem::perms::others_read;
    std::filesystem::permissions(real, perms);
    // The link is relative, so it resolves from the scratch folder to the file under results.
    std::filesystem::create_symlink("results/forms.out", folder.file("PATTERN.OUT"));

    EXPECT_EQ(RunIn(folder).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("PATTERN.OUT")));
    EXPECT_EQ(ReadBytes(real), ReadBytes(kData + "/forms.out"));
    // The replaced file keeps the unusual owner read and write plus others read permissions set
    // above.
    EXPECT_EQ(std::filesystem::status(real).permissions(), perms);
    // Only the target remains in results, so the temporary file written beside it was renamed
    // away.
    EXPECT_EQ(brevol::test::EntriesIn(folder.path() / "results"),
              std::vector<std::string>{"forms.out"});
}

// An input that never ends or never answers is refused at once.
TEST(PatternProgramTest, OnlyARegularFileIsReadAsInput)
{
    // /dev/zero never ends and a pipe with no writer never answers; both must be refused at open.
    ScratchFolder zero;
    std::filesystem::create_symlink("/dev/zero", zero.file("PATTERN.IN"));
    ScratchFolder pipe;
    ASSERT_EQ(::mkfifo(pipe.file("PATTERN.IN").c_str(), 0600), 0);
    for (const ScratchFolder* folder : {&zero, &pipe}) {
        const RunResult run = RunIn(*folder);
        EXPECT_EQ(run.status, 4);
        EXPECT_EQ(run.err, "pattern: cannot open PATTERN.IN in " + folder->path().string() +
                               ": it is not a regular file\n");
        // Refusing the input happens before any output is made.
        EXPECT_FALSE(std::filesystem::exists(folder->file("PATTERN.OUT")));
    }
}

} // namespace
} // namespace pattern
