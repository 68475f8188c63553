// Runs the built program the way an analyst does: in a folder holding
// PATTERN.IN, with no arguments.
#include "common/FileBytes.h"
#include "common/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace pattern {
namespace {

using brevol::test::ReadBytes;
using brevol::test::ScratchFolder;
using brevol::test::WriteBytes;

// The exit status of the program, or -1 when it did not exit normally or was not run, and what it
// wrote to standard output and standard error.
struct Result
{
    int status;
    std::string out;
    std::string err;
};

Result RunProgram(const ScratchFolder& work, const std::string& arguments = "")
{
#ifdef _WIN32
    (void)work;
    (void)arguments;
    // On Windows nothing is run; the fixture skips every test before this point is reached.
    return {-1, "", ""};
#else
    const ScratchFolder streams;
    // The shell first enters the work folder, where the program looks for PATTERN.IN. It sends
    // each stream to a file in a second scratch folder, so they stay apart from PATTERN.OUT.
    const std::string command = "cd '" + work.path().string() + "' && '" PATTERN_EXECUTABLE "' " +
                                arguments + " > '" + (streams.path() / "out").string() + "' 2> '" +
                                (streams.path() / "err").string() + "'";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status; a run ended by a signal is reported as -1.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, ReadBytes(streams.file("out")), ReadBytes(streams.file("err"))};
#endif
}

class PatternExecutableTest : public testing::Test
{
protected:
    void SetUp() override
    {
#ifdef _WIN32
        GTEST_SKIP() << "runs the program through a POSIX shell";
#endif
    }
};

TEST_F(PatternExecutableTest, TheShippedExampleRunsSilently)
{
    ScratchFolder work;
    WriteBytes(work.file("PATTERN.IN"), ReadBytes(std::string(PATTERN_EXAMPLES) + "/PATTERN.IN"));
    const Result result = RunProgram(work);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    // The output must match the stored example byte for byte.
    EXPECT_EQ(ReadBytes(work.file("PATTERN.OUT")),
              ReadBytes(std::string(PATTERN_TEST_DATA) + "/example.out"));
}

TEST_F(PatternExecutableTest, NoFactorsIsAnErrorWithStatusFour)
{
    ScratchFolder work;
    WriteBytes(work.file("PATTERN.IN"), "3 0 0\n1\n0\n");
    WriteBytes(work.file("PATTERN.OUT"), "earlier\r\n");
    const Result result = RunProgram(work);
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "pattern: PATTERN.IN, line 1, column 3: NFAC is 0; expected the number "
                          "of latent factors, from 1 to 10\n");
    // A rejected input leaves an existing PATTERN.OUT untouched.
    EXPECT_EQ(ReadBytes(work.file("PATTERN.OUT")), "earlier\r\n");
}

TEST_F(PatternExecutableTest, AMissingInputIsAnErrorWithStatusFour)
{
    ScratchFolder work;
    const Result result = RunProgram(work);
    EXPECT_EQ(result.status, 4);
    EXPECT_NE(result.err.find("cannot open PATTERN.IN"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(work.file("PATTERN.OUT")));
}

TEST_F(PatternExecutableTest, HelpIsTheOnlyArgument)
{
    ScratchFolder work;
    const Result help = RunProgram(work, "--help");
    EXPECT_EQ(help.status, 0);
    // rfind at position 0 tests that the text starts with the usage line.
    EXPECT_EQ(help.out.rfind("usage: pattern\n", 0), 0u) << help.out;

    const Result other = RunProgram(work, "input.txt");
    EXPECT_EQ(other.status, 4);
    EXPECT_EQ(other.err.rfind("pattern: takes no arguments (found \"input.txt\")\n", 0), 0u)
        << other.err;
    // An unknown argument is rejected before any output file is made.
    EXPECT_FALSE(std::filesystem::exists(work.file("PATTERN.OUT")));
}

// The usage text that cannot be written (a full disk) is a failure.
TEST_F(PatternExecutableTest, AFailedWriteToStandardOutputIsAnError)
{
    const ScratchFolder streams;
    // Writing to /dev/full fails with no space left, so the help text cannot be written.
    const std::string command =
        "'" PATTERN_EXECUTABLE "' --help >/dev/full 2>'" + streams.file("err") + "'";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 4);
    EXPECT_EQ(ReadBytes(streams.file("err")), "pattern: cannot write to standard output\n");
}

} // namespace
} // namespace pattern
