#include "support/Process.h"

#include "TestSupport.h"
#include "support/UiHooks.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace brevol;

namespace {

class RunAndWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetEventPump([this] { ++m_pumps; });
    }
    void TearDown() override { SetEventPump(nullptr); }
    int m_pumps = 0;
};

TEST_F(RunAndWaitTest, ReturnsTheExitCode)
{
    EXPECT_EQ(RunAndWait("sh -c 'exit 3'", true), 3);
    EXPECT_EQ(RunAndWait("exit 3", false), 3);
    EXPECT_EQ(RunAndWait("true", true), 0);
    // Words as a shell splits them: "a b" is one argument, so $# is 2.
    EXPECT_EQ(RunAndWait("sh -c 'exit $#' zero \"a b\" c", true), 2);
}

TEST_F(RunAndWaitTest, AProgramThatCannotStartReturnsZeroAtOnce)
{
    EXPECT_EQ(RunAndWait("/no/such/program --flag", true), 0);
    EXPECT_EQ(RunAndWait("no-such-program-brevol", true), 0);
    EXPECT_EQ(RunAndWait("", true), 0);
    // Not a single waiting slice ran out.
    EXPECT_EQ(m_pumps, 0);
}

TEST_F(RunAndWaitTest, AProgramEndedByASignalReturnsNonZero)
{
    EXPECT_NE(RunAndWait("sh -c 'kill -9 $$'", true), 0);
    // A signal the workbench ignores still ends the program as usual.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(RunAndWait("kill -PIPE $$", false), 128 + SIGPIPE);
    std::signal(SIGPIPE, previous);
}

TEST_F(RunAndWaitTest, LetsEventsRunAboutEveryQuarterSecondWhileWaiting)
{
    EXPECT_EQ(RunAndWait("sleep 2", true), 0);
    EXPECT_GE(m_pumps, 4);
    EXPECT_LE(m_pumps, 12);
}

TEST_F(RunAndWaitTest, ThroughTheShellWithTheSameEnvironmentAndFolder)
{
    test::TempFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    ::setenv("BREVOL_RUN_TEST", "yes it is", 1);
    EXPECT_EQ(RunAndWait("test \"$BREVOL_RUN_TEST\" = 'yes it is' && echo hi > out.txt", false), 0);
    EXPECT_EQ(test::ReadBytes(folder / "out.txt"), "hi\n");
    std::filesystem::current_path(previous);
    ::unsetenv("BREVOL_RUN_TEST");
}

TEST(SplitCommandLineTest, SplitsLikeAShell)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(SplitCommandLine("  prog  a\tb  "), (Words{"prog", "a", "b"}));
    EXPECT_EQ(SplitCommandLine("\"/opt/My Engine/BREVOL\" /tmp/in"),
              (Words{"/opt/My Engine/BREVOL", "/tmp/in"}));
    EXPECT_EQ(SplitCommandLine("a\"b c\"d 'e \"f' \"\""), (Words{"ab cd", "e \"f", ""}));
    EXPECT_EQ(SplitCommandLine("x\\ y \"q\\\"r\" '$HOME'"), (Words{"x y", "q\"r", "$HOME"}));
    EXPECT_EQ(SplitCommandLine(""), Words{});
}

} // namespace
