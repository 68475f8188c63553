#include "project/RunAnalysis.h"

#include "common/FakeRunUi.h"
#include "common/FakeUserInterface.h"
#include "common/FileBytes.h"
#include "common/InjectedFileFaults.h"
#include "common/ScratchFolder.h"
#include "common/TestProject.h"
#include "project/DataCheck.h"
#include "project/EngineInput.h"
#include "project/ProjectOperations.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace brevol {
namespace {

using test::MakeProject;
using test::ReadBytes;
using test::ScratchFolder;
using Names = std::vector<std::string>;

// The engine of these tests: it writes, beside its input, the result files a
// case asks for, and records what it found when it started.
class FakeLauncher : public EngineLauncher
{
public:
    explicit FakeLauncher(const test::FakeUserInterface& ui) : m_ui(ui) {}

    int run(const std::string& line, UserInterface&, const StopRequest& stop) override
    {
        ++runs;
        commandLine = line;
        const Names words = SplitCommandLine(line);
        const std::string base = words.at(1);
        inputAtStart = ReadBytes(base + ".brv");
        busyAtStart = m_ui.busyDepth;
        programFilesAtStart = test::EntriesIn(std::filesystem::path(base).parent_path());
        if (whileRunning) {
            whileRunning();
        }
        stopSeen = stop.requested();
        for (const std::string& extension : writes) {
            test::WriteBytes(base + extension, "results " + extension + "\r\n");
        }
        return exitCode;
    }

    Names writes = {".out", ".prm", ".sum", ".pri", ".tab", ".fsc"};
    int exitCode = 0;
    std::function<void()> whileRunning;

    int runs = 0;
    std::string commandLine;
    std::string inputAtStart;
    int busyAtStart = -1;
    Names programFilesAtStart;
    bool stopSeen = false;

private:
    const test::FakeUserInterface& m_ui;
};

// Two responses, a covariate and a weight that pass the check.
Project StudyProject()
{
    Project project = MakeProject({
        {"R", "I1", "Q1", {"0", "1", "1", "0"}},
        {"R", "I1", "Q2", {"1", "0", "1", "9"}},
        {"C", "F5.1", "Age", {"34.5", "22", "41", "50"}},
        {"W", "F4.2", "Wt", {"0.25", "0.25", "0.25", "0.25"}},
    });
    project.settings.title = "Study";
    return project;
}

class RunAnalysisTest : public ::testing::Test
{
protected:
    RunAnalysisTest() { test::WriteBytes(m_program.file("BREVOL"), "engine"); }

    RunOutcome Run(Project& project)
    {
        return RunAnalysis(project, m_program.dir(), m_launcher, m_windows, m_ui, m_faults);
    }

    // The viewers the run closes first: those of every result file beside
    // the project and, for a project elsewhere, in the program directory.
    static Names ClosedViewersOf(const std::string& base, const std::string& engineBase = "")
    {
        Names events;
        for (const char* extension : kResultExtensions) {
            events.push_back("close " + base + extension);
            if (!engineBase.empty()) {
                events.push_back("close " + engineBase + extension);
            }
        }
        return events;
    }

    ScratchFolder m_program;
    ScratchFolder m_data;
    test::FakeUserInterface m_ui;
    test::InjectedFileFaults m_faults;
    FakeLauncher m_launcher{m_ui};
    test::FakeRunUi m_windows;
};

// The first case of the run: the project lives in a folder of its own.
TEST_F(RunAnalysisTest, ProjectElsewhereGetsEveryFileBesideIt)
{
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));
    test::WriteBytes(m_data.file("study.out"), "old output");
    test::WriteBytes(m_program.file("study.out"), "stale output");
    std::int64_t rows = 0;
    const std::string input = BuildEngineInput(project, {"R", "R", "C", "W"}, rows);

    const RunOutcome outcome = Run(project);

    EXPECT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(outcome.end, RunEnd::EngineRan);
    EXPECT_EQ(m_launcher.commandLine, m_program.file("BREVOL") + " " + m_program.file("study"));
    EXPECT_EQ(m_launcher.inputAtStart, input);
    EXPECT_EQ(m_launcher.programFilesAtStart, (Names{"BREVOL", "study.brv", "study.lock"}));
    EXPECT_EQ(m_launcher.busyAtStart, 1);

    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});
    EXPECT_EQ(m_data.entries(), (Names{"study.brv", "study.err", "study.fsc", "study.out",
                                       "study.pri", "study.prm", "study.sum", "study.tab"}));
    EXPECT_EQ(ReadBytes(m_data.file("study.brv")), input);
    EXPECT_EQ(ReadBytes(m_data.file("study.out")), "results .out\r\n");
    EXPECT_EQ(outcome.outputPath, m_data.file("study.out"));
    EXPECT_EQ(outcome.resultFiles, (Names{m_data.file("study.out"), m_data.file("study.prm"),
                                          m_data.file("study.sum"), m_data.file("study.pri"),
                                          m_data.file("study.tab"), m_data.file("study.fsc")}));

    Names expected = ClosedViewersOf(m_data.file("study"), m_program.file("study"));
    expected.insert(expected.end(),
                    {"wait shown", "wait closed", "open " + m_data.file("study.out")});
    EXPECT_EQ(m_windows.events, expected);
    EXPECT_TRUE(m_ui.asked.empty());
    EXPECT_EQ(m_ui.busyDepth, 0);
}

// A project file named like one of the run's files (its report, its input or
// a result, by any spelling or link) would be removed or overwritten by the
// run: it refuses before touching anything, and says why.
TEST_F(RunAnalysisTest, TheProjectFileIsNeverOneOfTheRunsFiles)
{
    const std::vector<std::function<std::string()>> names = {
        [&] { return m_data.file("study.err"); },
        [&] { return m_data.file("study.out"); },
        [&] { return m_data.file("study.tab"); },
        [&] { return m_program.file("study.brv"); },
        [&] {
            std::filesystem::create_hard_link(m_data.file("linked.bdc"), m_data.file("linked.prm"));
            return m_data.file("linked.bdc");
        },
    };
    for (const auto& name : names) {
        m_ui.asked.clear();
        test::WriteBytes(m_data.file("linked.bdc"), "the project");
        const std::string path = name();
        test::WriteBytes(path, "the project");
        Project project = StudyProject();
        SetFileName(project, path);
        const auto dataBefore = m_data.entries();
        const auto programBefore = m_program.entries();

        const RunOutcome outcome = Run(project);

        EXPECT_FALSE(outcome.ok) << path;
        EXPECT_NE(outcome.message.find("would replace " + path), std::string::npos)
            << outcome.message;
        ASSERT_EQ(m_ui.asked.size(), 1u);
        EXPECT_EQ(m_ui.asked[0].text, outcome.message);
        EXPECT_EQ(ReadBytes(path), "the project");
        EXPECT_EQ(m_data.entries(), dataBefore);
        EXPECT_EQ(m_program.entries(), programBefore);
        EXPECT_TRUE(m_launcher.commandLine.empty());
        std::filesystem::remove(path);
        std::filesystem::remove(m_data.file("linked.prm"));
    }
}

// The same guard stands in the report's and the input's own writers.
TEST_F(RunAnalysisTest, TheReportAndTheInputNeverReplaceTheProjectFile)
{
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.err"));
    test::WriteBytes(project.fileName, "the project");
    const DataCheckResult check = CheckData(project, m_program.dir(), false, m_ui);
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.message.find("would replace"), std::string::npos);

    SetFileName(project, m_program.file("study.brv"));
    test::WriteBytes(project.fileName, "the project");
    const EngineInputResult input =
        WriteEngineInput(project, {"R", "R", "C", "W"}, m_program.dir() + "./");
    EXPECT_FALSE(input.ok);
    EXPECT_NE(input.message.find("would replace"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_data.file("study.err")), "the project");
    EXPECT_EQ(ReadBytes(m_program.file("study.brv")), "the project");
}

// The second case: the project lives in the program directory, where every
// file stays.
TEST_F(RunAnalysisTest, ProjectInTheProgramDirectoryKeepsItsFilesThere)
{
    Project project = StudyProject();
    SetFileName(project, m_program.file("study.bdc"));

    const RunOutcome outcome = Run(project);

    EXPECT_TRUE(outcome.ok);
    EXPECT_FALSE(outcome.paths.basesDiffer);
    EXPECT_EQ(m_program.entries(),
              (Names{"BREVOL", "study.brv", "study.err", "study.fsc", "study.out", "study.pri",
                     "study.prm", "study.sum", "study.tab"}));
    Names expected = ClosedViewersOf(m_program.file("study"));
    expected.insert(expected.end(),
                    {"wait shown", "wait closed", "open " + m_program.file("study.out")});
    EXPECT_EQ(m_windows.events, expected);
}

// A project whose folder is the program directory under another path is in
// the program directory: its results are not copied onto themselves and then
// deleted.
TEST_F(RunAnalysisTest, ProgramDirectoryReachedByAnotherPathKeepsTheResults)
{
    std::filesystem::create_directory_symlink(m_program.path(), m_data.path() / "link");
    Project project = StudyProject();
    SetFileName(project, m_data.file("link/study.bdc"));

    const RunOutcome outcome = Run(project);

    EXPECT_FALSE(outcome.paths.basesDiffer);
    EXPECT_EQ(m_program.entries(),
              (Names{"BREVOL", "study.brv", "study.err", "study.fsc", "study.out", "study.pri",
                     "study.prm", "study.sum", "study.tab"}));
    EXPECT_EQ(m_windows.events.back(), "open " + m_data.file("link/study.out"));
}

TEST_F(RunAnalysisTest, NeverSavedProjectRunsAsUntitledInTheProgramDirectory)
{
    Project project = StudyProject();
    ASSERT_TRUE(project.fileName.empty());

    const RunOutcome outcome = Run(project);

    EXPECT_EQ(project.fileName, m_program.file("Untitled.bdc"));
    EXPECT_EQ(project.caption, "Untitled.bdc");
    EXPECT_EQ(m_launcher.commandLine, m_program.file("BREVOL") + " " + m_program.file("Untitled"));
    EXPECT_EQ(m_program.entries(),
              (Names{"BREVOL", "Untitled.brv", "Untitled.err", "Untitled.fsc", "Untitled.out",
                     "Untitled.pri", "Untitled.prm", "Untitled.sum", "Untitled.tab"}));
    EXPECT_EQ(outcome.outputPath, m_program.file("Untitled.out"));
}

TEST_F(RunAnalysisTest, CheckErrorsShowTheReportAfterRemovingOldResults)
{
    Project project = StudyProject();
    project.column(3).typeCode = ""; // no covariate left
    SetFileName(project, m_data.file("study.bdc"));
    for (const char* extension : kResultExtensions) {
        test::WriteBytes(m_data.file(std::string("study") + extension), "old");
        test::WriteBytes(m_program.file(std::string("study") + extension), "stale");
    }
    test::WriteBytes(m_data.file("study.brv"), "last run's input");

    const RunOutcome outcome = Run(project);

    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.end, RunEnd::CheckErrors);
    EXPECT_EQ(m_data.entries(), (Names{"study.brv", "study.err"}));
    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});
    EXPECT_NE(ReadBytes(m_data.file("study.err")).find("No Covariates are specified."),
              std::string::npos);
    EXPECT_EQ(m_launcher.runs, 0);
    EXPECT_EQ(Names(m_windows.events.end() - 2, m_windows.events.end()),
              (Names{"close " + m_data.file("study.err"), "open " + m_data.file("study.err")}));
    EXPECT_EQ(std::count(m_windows.events.begin(), m_windows.events.end(), "wait shown"), 0);
    EXPECT_EQ(m_ui.busyDepth, 0);
    // Beside the report the workbench says that no analysis ran.
    EXPECT_TRUE(m_ui.asked.empty());
    EXPECT_EQ(RunEndMessage(outcome),
              "The data check found errors, so no analysis ran.\n\nThey are "
              "listed in " +
                  m_data.file("study.err") + ".");
}

// Rows the check warned about are left out of the engine input: the report
// opens beside the output, which comes in front, and the user is told how
// many sheet rows the results leave out.
TEST_F(RunAnalysisTest, RowsLeftOutAreCountedAndTheReportOpensBesideTheOutput)
{
    Project project = StudyProject();
    project.sheet.setCellText(2, 3, "abc");
    project.sheet.setCellText(4, 3, "");
    SetFileName(project, m_data.file("study.bdc"));
    const std::string report = m_data.file("study.err");

    const RunOutcome outcome = Run(project);

    EXPECT_EQ(outcome.end, RunEnd::EngineRan);
    EXPECT_EQ(outcome.rowsSkipped, 2);
    EXPECT_EQ(Names(m_windows.events.end() - 4, m_windows.events.end()),
              (Names{"wait closed", "close " + report, "open " + report,
                     "open " + m_data.file("study.out")}));
    EXPECT_TRUE(m_ui.asked.empty());
    EXPECT_EQ(RunEndMessage(outcome), "2 of the 4 sheet rows with data were left out of the "
                                      "analysis.\n\nThe warnings of the data check in " +
                                          report + " say why.");
    // The report keeps the bytes the check wrote.
    Project again = project;
    DataCheckResult check;
    EXPECT_EQ(ReadBytes(report), BuildCheckReport(again, check));
    EXPECT_GT(check.warningCount, 0);
}

TEST_F(RunAnalysisTest, MissingEngineLeavesTheInputAndSaysSoWithTheNormalPointer)
{
    std::filesystem::remove(m_program.file("BREVOL"));
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));
    int busyWhenAsked = -1;
    m_ui.whenUnscripted = [&](const test::FakeUserInterface::Question&) {
        busyWhenAsked = m_ui.busyDepth;
        return PromptAnswer::Ok;
    };

    const RunOutcome outcome = Run(project);

    EXPECT_EQ(outcome.end, RunEnd::EngineMissing);
    ASSERT_EQ(m_ui.asked.size(), 1u);
    EXPECT_EQ(m_ui.asked[0].title, "Missing Program");
    EXPECT_EQ(m_ui.asked[0].text, "The statistical module BREVOL is missing from the program "
                                  "directory, the analysis cannot run.");
    EXPECT_EQ(m_ui.asked[0].icon, PromptIcon::Critical);
    EXPECT_EQ(m_ui.asked[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(busyWhenAsked, 0);
    EXPECT_EQ(m_ui.busyDepth, 0);
    EXPECT_EQ(m_program.entries(), Names{"study.brv"});
    EXPECT_EQ(m_launcher.runs, 0);
    EXPECT_EQ(m_windows.events, ClosedViewersOf(m_data.file("study"), m_program.file("study")));
}

// An engine that cannot start, fails or writes nothing: the input is still
// gathered, no viewer opens and nothing is said.
TEST_F(RunAnalysisTest, EngineThatWritesNothingOpensNothing)
{
    m_launcher.writes.clear();
    m_launcher.exitCode = 3;
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));

    const RunOutcome outcome = Run(project);

    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.exitCode, 3);
    EXPECT_TRUE(outcome.outputPath.empty());
    EXPECT_TRUE(outcome.resultFiles.empty());
    EXPECT_EQ(m_data.entries(), (Names{"study.brv", "study.err"}));
    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});
    EXPECT_EQ(m_windows.events.back(), "wait closed");
    EXPECT_TRUE(m_ui.asked.empty());
}

// The user stops the engine from the wait window: the run gathers what the
// engine left.
TEST_F(RunAnalysisTest, StoppedEngineLeavesWhatItWroteGathered)
{
    m_launcher.whileRunning = [this] { m_windows.stop->request(); };
    m_launcher.writes = {".out", ".prm"};
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));

    const RunOutcome outcome = Run(project);

    EXPECT_TRUE(m_launcher.stopSeen);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(m_data.entries(), (Names{"study.brv", "study.err", "study.out", "study.prm"}));
    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});
    EXPECT_EQ(m_windows.events.back(), "open " + m_data.file("study.out"));
    // Said once the files are in place, naming each.
    EXPECT_EQ(RunEndMessage(outcome), "The analysis was stopped.\n\nIt left these result files:\n" +
                                          m_data.file("study.out") + "\n" +
                                          m_data.file("study.prm"));
}

TEST_F(RunAnalysisTest, StoppedEngineThatLeftNothingSaysSo)
{
    m_launcher.whileRunning = [this] { m_windows.stop->request(); };
    m_launcher.writes.clear();
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));

    const RunOutcome outcome = Run(project);

    EXPECT_EQ(RunEndMessage(outcome), "The analysis was stopped.\n\nIt left no result files.");
    EXPECT_EQ(m_windows.events.back(), "wait closed");
}

// A complete run of rows that all passed, and a run that ended for want of
// a file, have nothing to add.
TEST_F(RunAnalysisTest, OtherEndsOfARunAddNoMessage)
{
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));
    EXPECT_EQ(RunEndMessage(Run(project)), "");

    std::filesystem::remove(m_program.file("BREVOL"));
    EXPECT_EQ(RunEndMessage(Run(project)), "");
}

// A file that cannot be copied beside the project stays in the program
// directory, and the output opens from there.
TEST_F(RunAnalysisTest, FilesThatCannotBeCopiedStayWhereTheEngineLeftThem)
{
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));
    m_faults.inject(FileStep::Copy, ENOSPC, 2); // the input's copy, then the output's

    const RunOutcome outcome = Run(project);

    ASSERT_EQ(m_ui.asked.size(), 3u); // Retry or Cancel twice, answered Cancel
    EXPECT_EQ(m_program.entries(), (Names{"BREVOL", "study.brv", "study.out"}));
    EXPECT_EQ(m_data.entries(), (Names{"study.err", "study.fsc", "study.pri", "study.prm",
                                       "study.sum", "study.tab"}));
    EXPECT_EQ(outcome.outputPath, m_program.file("study.out"));
    EXPECT_EQ(m_windows.events.back(), "open " + m_program.file("study.out"));
    EXPECT_EQ(outcome.resultFiles.front(), m_program.file("study.out"));
    // The run fails and says which file is where.
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.end, RunEnd::EngineRan);
    EXPECT_EQ(outcome.message,
              "Some files of the run could not be copied beside the project and remain in the "
              "program directory: " +
                  m_program.file("study.out") + ", " + m_program.file("study.brv") +
                  ". Beside the project: " + m_data.file("study.prm") + ", " +
                  m_data.file("study.sum") + ", " + m_data.file("study.pri") + ", " +
                  m_data.file("study.tab") + ", " + m_data.file("study.fsc") + ".");
    EXPECT_EQ(m_ui.asked.back().text, outcome.message);
    EXPECT_EQ(m_ui.asked.back().icon, PromptIcon::Exclamation);
}

// The engine's refusal status is a failure the user is told of; its ".out",
// which says why, still opens. Other statuses are only recorded.
TEST_F(RunAnalysisTest, AnInputTheEngineRefusesIsReported)
{
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));
    m_launcher.writes = {".out"};
    m_launcher.exitCode = 2;

    const RunOutcome outcome = Run(project);

    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(m_windows.events.back(), "open " + m_data.file("study.out"));
    ASSERT_EQ(m_ui.asked.size(), 1u);
    EXPECT_EQ(m_ui.asked[0].text, "The statistical module could not analyse the data; " +
                                      m_data.file("study.out") + " says why.");

    m_ui.asked.clear();
    m_launcher.exitCode = 3;
    EXPECT_FALSE(Run(project).refused);
    EXPECT_TRUE(m_ui.asked.empty());
}

// A project of the same name from another folder, run while this one's
// engine runs, would share its files in the program directory: it is refused
// and touches none of them; once the first run ends, the name is free again.
TEST_F(RunAnalysisTest, ASecondRunOfTheSameNameIsRefusedWhileTheFirstRuns)
{
    ScratchFolder otherData;
    Project first = StudyProject();
    SetFileName(first, m_data.file("study.bdc"));
    Project second = StudyProject();
    second.settings.title = "Other";
    SetFileName(second, otherData.file("study.bdc"));
    test::FakeUserInterface otherUi;
    FakeLauncher otherLauncher{otherUi};
    test::FakeRunUi otherWindows;
    RunOutcome refused;
    m_launcher.whileRunning = [&] {
        refused = RunAnalysis(second, m_program.dir(), otherLauncher, otherWindows, otherUi);
    };

    const RunOutcome outcome = Run(first);

    EXPECT_TRUE(outcome.ok);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.end, RunEnd::Busy);
    EXPECT_EQ(refused.message, "Another analysis of study is running in the program directory. "
                               "Please run this one when it has ended.");
    ASSERT_EQ(otherUi.asked.size(), 1u);
    EXPECT_EQ(otherLauncher.runs, 0);
    EXPECT_TRUE(otherData.entries().empty());
    EXPECT_EQ(ReadBytes(m_data.file("study.brv")).find("Other"), std::string::npos);
    EXPECT_EQ(m_program.entries(), Names{"BREVOL"});

    m_launcher.whileRunning = nullptr;
    EXPECT_TRUE(RunAnalysis(second, m_program.dir(), otherLauncher, otherWindows, otherUi).ok);
    EXPECT_EQ(otherLauncher.runs, 1);
}

TEST_F(RunAnalysisTest, ReportOrInputThatCannotBeWrittenEndsTheRunWithAMessage)
{
    Project project = StudyProject();
    SetFileName(project, m_data.file("study.bdc"));
    std::filesystem::create_directory(m_data.file("study.err"));
    RunOutcome outcome = Run(project);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.end, RunEnd::CheckNotWritten);
    ASSERT_EQ(m_ui.asked.size(), 1u);
    EXPECT_EQ(m_ui.asked[0].text, outcome.message);
    EXPECT_EQ(m_ui.asked[0].icon, PromptIcon::Exclamation);
    std::filesystem::remove(m_data.file("study.err"));

    std::filesystem::create_directory(m_program.file("study.brv"));
    outcome = Run(project);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.end, RunEnd::InputNotWritten);
    EXPECT_NE(outcome.message.find(m_program.file("study.brv")), std::string::npos);
    EXPECT_EQ(m_ui.asked.size(), 2u);
    EXPECT_EQ(m_ui.busyDepth, 0);
    EXPECT_EQ(m_launcher.runs, 0);
}

} // namespace
} // namespace brevol
