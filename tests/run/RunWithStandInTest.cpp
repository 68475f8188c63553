// The whole run with a real engine process: the stand-in engine, copied into
// a program directory as its engine, in each of its behaviours.

#include "common/FakeRunUi.h"
#include "common/FakeUserInterface.h"
#include "common/FileBytes.h"
#include "common/ProcessState.h"
#include "common/ScratchFolder.h"
#include "common/TestProject.h"
#include "project/ProcessEngineLauncher.h"
#include "project/ProjectOperations.h"
#include "project/RunAnalysis.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>

namespace brevol {
namespace {

using test::ReadBytes;
using test::ScratchFolder;
using Names = std::vector<std::string>;

// Each test gets a new program folder holding the engine copied from BREVOL_STANDIN_ENGINE as
// "BREVOL", and a data folder for the project, which has three variables and four data rows.
class RunWithStandInTest : public ::testing::Test
{
protected:
    RunWithStandInTest()
    {
        namespace fs = std::filesystem;
        fs::copy_file(BREVOL_STANDIN_ENGINE, m_program.file("BREVOL"));
        // The copied file is made executable so that it can be launched as the engine.
        fs::permissions(m_program.file("BREVOL"), fs::perms::owner_all);
        m_project = test::MakeProject({
            {"R", "I1", "Q1", {"0", "1", "1", "0"}},
            {"R", "I1", "Q2", {"1", "0", "1", "9"}},
            {"C", "F5.1", "Age", {"34.5", "22", "41", "50"}},
        });
        m_project.settings.title = "Stand-in study";
        // The project file is study.bdc in the data folder, so its results are gathered there
        // under the base name "study".
        SetFileName(m_project, m_data.file("study.bdc"));
    }
    // setenv changes the whole test process's environment, so both variables are removed here to
    // keep one test's choice out of the next.
    ~RunWithStandInTest() override
    {
        ::unsetenv("BREVOL_STANDIN");
        ::unsetenv("BREVOL_STANDIN_SECONDS");
    }

    RunOutcome Run(const char* variant)
    {
        ::setenv("BREVOL_STANDIN", variant, 1);
        return RunAnalysis(m_project, m_program.dir(), m_launcher, m_windows, m_ui);
    }

    ScratchFolder m_program;
    ScratchFolder m_data;
    Project m_project;
    test::FakeUserInterface m_ui;
    test::FakeRunUi m_windows;
    ProcessEngineLauncher m_launcher{std::chrono::milliseconds(500)};
};

struct VariantCase
{
    const char* variant;
    int exitCode;
    Names gathered;         // the data folder's files after the run
    const char* outputEnds; // the end of the ".out" opened; nullptr for none
};

// Lets gtest name a failing case by its variant instead of dumping the struct's bytes.
void PrintTo(const VariantCase& c, std::ostream* out)
{
    *out << c.variant;
}

class StandInVariantTest : public RunWithStandInTest,
                           public ::testing::WithParamInterface<VariantCase>
{
};

// Whatever the engine leaves is gathered beside the project and nothing of
// the run stays in the program directory; the ".out", when there is one,
// opens; its exit code is only recorded.
TEST_P(StandInVariantTest, GathersWhatTheEngineLeft)
{
    const VariantCase& c = GetParam();
    const RunOutcome outcome = Run(c.variant);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.end, RunEnd::EngineRan);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    EXPECT_EQ(m_data.entries(), c.gathered);
    // Only the engine itself remains in the program folder after the run.
    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});
    EXPECT_TRUE(m_ui.asked.empty());
    // The UI asked nothing, and every busy state opened during the run was closed again.
    EXPECT_EQ(m_ui.busyDepth, 0);
    if (c.outputEnds) {
        const std::string output = ReadBytes(m_data.file("study.out"));
        // rfind with position 0 checks for a prefix: the output must begin with the engine's
        // header, which names the input written into the program folder.
        EXPECT_EQ(output.rfind("Stand-in engine\r\nInput:      " + m_program.file("study.brv") +
                                   "\r\nTitle:      Stand-in study\r\n",
                               0),
                  0u)
            << output;
        EXPECT_NE(output.find("Data rows:  4\r\n"), std::string::npos) << output;
        EXPECT_EQ(output.substr(output.size() - std::string(c.outputEnds).size()), c.outputEnds);
        EXPECT_EQ(m_windows.events.back(), "open " + m_data.file("study.out"));
    } else {
        // With no output file, the last window event is the wait window closing.
        EXPECT_EQ(m_windows.events.back(), "wait closed");
    }
}

// A run that ends on a signal is reported as 128 plus the signal number; "fail" exits with 3 on
// its own.
INSTANTIATE_TEST_SUITE_P(
    Variants, StandInVariantTest,
    ::testing::Values(
        VariantCase{"full",
                    0,
                    {"study.brv", "study.err", "study.fsc", "study.out", "study.pri", "study.prm",
                     "study.sum", "study.tab"},
                    "Converged.\r\n"},
        VariantCase{"out-only", 0, {"study.brv", "study.err", "study.out"}, "Data rows:  4\r\n"},
        VariantCase{"nothing", 0, {"study.brv", "study.err"}, nullptr},
        VariantCase{"fail", 3, {"study.brv", "study.err", "study.out"}, "failed.\r\n"},
        VariantCase{
            "crash", 128 + SIGSEGV, {"study.brv", "study.err", "study.out"}, "Cycle 1\r\n"}),
    [](const ::testing::TestParamInfo<VariantCase>& param) {
        std::string name = param.param.variant;
        // gtest parameter names allow only letters, digits and underscores, so "out-only" becomes
        // "outonly".
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// Closing the wait window stops a long computation: the engine and its
// helper process end, and the part of the output written so far is gathered.
TEST_F(RunWithStandInTest, StoppingEndsTheEngineAndItsHelperAndGathersItsOutput)
{
    ::setenv("BREVOL_STANDIN_SECONDS", "30", 1);
    int pumpsWhileWaiting = 0;
    // onPump runs whenever the UI pumps events; on the third pump that finds the wait window's
    // stop control, a stop is requested.
    m_ui.onPump = [&] {
        if (m_windows.stop && ++pumpsWhileWaiting == 3) {
            m_windows.stop->request();
        }
    };
    const auto start = std::chrono::steady_clock::now();
    const RunOutcome outcome = Run("long");

    // The engine was set to run for 30 seconds, so finishing within 10 shows that the stop cut it
    // short.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.exitCode, 128 + SIGTERM);
    EXPECT_EQ(m_data.entries(), (Names{"study.brv", "study.err", "study.out"}));
    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});
    const std::string output = ReadBytes(m_data.file("study.out"));
    const auto helper = output.find("Helper process ");
    ASSERT_NE(helper, std::string::npos) << output;
    // "Helper process " is 15 characters long, so the helper's process id is read right after it,
    // and EndsSoon checks that this process ended too.
    EXPECT_TRUE(test::EndsSoon(std::atoi(output.c_str() + helper + 15)));
    EXPECT_EQ(m_windows.events.back(), "open " + m_data.file("study.out"));
}

TEST_F(RunWithStandInTest, LargeOutputIsGatheredWhole)
{
    const RunOutcome outcome = Run("big");
    EXPECT_EQ(outcome.outputPath, m_data.file("study.out"));
    // About 50 MB was written; at least 49999000 bytes shows the file was gathered whole.
    EXPECT_GE(std::filesystem::file_size(m_data.file("study.out")), 49'999'000u);
    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});
    EXPECT_EQ(outcome.resultFiles.size(), 6u);
}

} // namespace
} // namespace brevol
