#include "support/Process.h"

#include "common/FakeUserInterface.h"
#include "common/FileBytes.h"
#include "common/ProcessState.h"
#include "common/ScratchFolder.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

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

// Whether a process still runs: it exists and is not a zombie waiting to be
// reaped.

class StoppableRunTest : public ::testing::Test
{
protected:
    // Runs the command line, asking it to stop at the second pump.
    int RunAndStop(const std::string& commandLine, std::chrono::milliseconds grace)
    {
        m_ui.onPump = [this] {
            if (m_ui.pumps == 2) {
                m_stop.request();
            }
        };
        return RunAndWait(commandLine, true, m_ui, m_stop, grace);
    }

    test::ScratchFolder m_folder;
    test::FakeUserInterface m_ui;
    StopRequest m_stop;
};

TEST_F(StoppableRunTest, RunsToItsEndWhenNotStopped)
{
    EXPECT_EQ(
        RunAndWait("sh -c 'sleep 0.3; exit 3'", true, m_ui, m_stop, std::chrono::milliseconds(100)),
        3);
    EXPECT_GE(m_ui.pumps, 1);
    EXPECT_EQ(RunAndWait("/no/such/program", true, m_ui, m_stop, std::chrono::milliseconds(100)),
              0);
}

// A program that ends politely when asked: its own exit code comes back, and
// its child, asked as well, is gone.
TEST_F(StoppableRunTest, AskedToEndItEndsWithItsChildren)
{
    const std::string child = m_folder.file("child");
    const std::string done = m_folder.file("done");
    const auto start = std::chrono::steady_clock::now();
    const int code = RunAndStop(
        "sh -c " + QuoteCommandWord("trap 'echo bye > " + done +
                                    "; exit 5' TERM; sleep 30 & echo $! > " + child + "; wait"),
        std::chrono::seconds(20));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(test::ReadBytes(done), "bye\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(test::EndsSoon(std::stoi(test::ReadBytes(child))));
}

// A program that ignores the request, and a child that does too, are killed
// once the grace period has passed.
TEST_F(StoppableRunTest, WhatIgnoresTheRequestIsKilledAfterTheGracePeriod)
{
    const std::string child = m_folder.file("child");
    const auto start = std::chrono::steady_clock::now();
    const int code = RunAndStop(
        "sh -c " + QuoteCommandWord("trap '' TERM; sh -c \"trap '' TERM; sleep 30\" & echo $! > " +
                                    child + "; sleep 30; wait"),
        std::chrono::milliseconds(300));
    EXPECT_EQ(code, 128 + SIGKILL);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(test::EndsSoon(std::stoi(test::ReadBytes(child))));
}

TEST(QuoteCommandWordTest, SplitCommandLineGivesEveryWordBack)
{
    const std::vector<std::string> words = {
        "/opt/Brevol/BREVOL", "/home/ann/My Data/study", "it's", "a\\b", "\"q\"", "$HOME", "",
        "tab\there"};
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + QuoteCommandWord(word);
    }
    EXPECT_EQ(SplitCommandLine(line), words);
    EXPECT_EQ(QuoteCommandWord("/opt/Brevol/BREVOL"), "/opt/Brevol/BREVOL");
}

} // namespace
