// Runs the built program the way an analyst does: in a folder holding
// PATTERN.IN, with no arguments.
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace pattern {
namespace {

using testing_support::TempFolder;

struct Result
{
    int status;
    std::string out;
    std::string err;
};

Result RunProgram(const TempFolder& work, const std::string& arguments = "")
{
#ifdef _WIN32
    (void)work;
    (void)arguments;
    return {-1, "", ""};
#else
    const TempFolder streams;
    const std::string command = "cd '" + work.Path().string() + "' && '" PATTERN_EXECUTABLE "' " +
                                arguments + " > '" + (streams.Path() / "out").string() + "' 2> '" +
                                (streams.Path() / "err").string() + "'";
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return {status, streams.Read("out"), streams.Read("err")};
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
    TempFolder work;
    work.Write("PATTERN.IN", TempFolder::ReadFile(std::string(PATTERN_EXAMPLES) + "/PATTERN.IN"));
    const Result result = RunProgram(work);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(work.Read("PATTERN.OUT"),
              TempFolder::ReadFile(std::string(PATTERN_TEST_DATA) + "/example.out"));
}

TEST_F(PatternExecutableTest, NoFactorsIsAnErrorWithStatusFour)
{
    TempFolder work;
    work.Write("PATTERN.IN", "3 0 0\n1\n0\n");
    work.Write("PATTERN.OUT", "earlier\r\n");
    const Result result = RunProgram(work);
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "pattern: PATTERN.IN, line 1, column 3: NFAC is 0; expected the number "
                          "of latent factors, from 1 to 10\n");
    EXPECT_EQ(work.Read("PATTERN.OUT"), "earlier\r\n");
}

TEST_F(PatternExecutableTest, AMissingInputIsAnErrorWithStatusFour)
{
    TempFolder work;
    const Result result = RunProgram(work);
    EXPECT_EQ(result.status, 4);
    EXPECT_NE(result.err.find("cannot open PATTERN.IN"), std::string::npos) << result.err;
    EXPECT_FALSE(work.Has("PATTERN.OUT"));
}

TEST_F(PatternExecutableTest, HelpIsTheOnlyArgument)
{
    TempFolder work;
    const Result help = RunProgram(work, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: pattern\n", 0), 0u) << help.out;

    const Result other = RunProgram(work, "input.txt");
    EXPECT_EQ(other.status, 4);
    EXPECT_EQ(other.err.rfind("pattern: takes no arguments (found \"input.txt\")\n", 0), 0u)
        << other.err;
    EXPECT_FALSE(work.Has("PATTERN.OUT"));
}

} // namespace
} // namespace pattern
