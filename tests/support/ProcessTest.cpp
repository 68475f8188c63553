#include "support/Process.h"

#include "common/FakeUserInterface.h"
#include "common/FileBytes.h"
#include "common/ScratchFolder.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace brevol;

namespace {

class RunAndWaitTest : public ::testing::Test
{
protected:
    int Run(const std::string& commandLine, bool direct)
    {
        return RunAndWait(commandLine, direct, m_ui);
    }
    test::FakeUserInterface m_ui;
};

TEST_F(RunAndWaitTest, ReturnsTheExitCode)
{
    EXPECT_EQ(Run("sh -c 'exit 3'", true), 3);
    EXPECT_EQ(Run("exit 3", false), 3);
    EXPECT_EQ(Run("true", true), 0);
    // Words as a shell splits them: "a b" is one argument, so $# is 2.
    EXPECT_EQ(Run("sh -c 'exit $#' zero \"a b\" c", true), 2);
}

TEST_F(RunAndWaitTest, AProgramThatCannotStartReturnsZeroAtOnce)
{
    EXPECT_EQ(Run("/no/such/program --flag", true), 0);
    EXPECT_EQ(Run("no-such-program-brevol", true), 0);
    EXPECT_EQ(Run("", true), 0);
    // Not a single waiting slice ran out.
    EXPECT_EQ(m_ui.pumps, 0);
}

TEST_F(RunAndWaitTest, AProgramEndedByASignalReturnsNonZero)
{
    EXPECT_NE(Run("sh -c 'kill -9 $$'", true), 0);
    // A signal the workbench ignores still ends the program as usual.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(Run("kill -PIPE $$", false), 128 + SIGPIPE);
    std::signal(SIGPIPE, previous);
}

TEST_F(RunAndWaitTest, LetsEventsRunAboutEveryQuarterSecondWhileWaiting)
{
    EXPECT_EQ(Run("sleep 2", true), 0);
    EXPECT_GE(m_ui.pumps, 4);
    EXPECT_LE(m_ui.pumps, 12);
}

TEST_F(RunAndWaitTest, ThroughTheShellWithTheSameEnvironmentAndFolder)
{
    test::ScratchFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    ::setenv("BREVOL_RUN_TEST", "yes it is", 1);
    EXPECT_EQ(Run("test \"$BREVOL_RUN_TEST\" = 'yes it is' && echo hi > out.txt", false), 0);
    EXPECT_EQ(test::ReadBytes(folder.file("out.txt")), "hi\n");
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
