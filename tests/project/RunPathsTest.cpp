/*
 * Checks how PlanRunPaths turns a project file path and a program directory into the bases, engine
 * executable and engine argument of a run. The main test is table-driven: each PathsCase row goes
 * through PlanRunPaths, and its name labels both the generated test and any failure message. Two
 * further tests check that EngineCommandLine output splits back into exactly the executable and
 * one argument, and that SameFolderOnDisk compares folders as they resolve on disk rather than as
 * strings.
 */
#include "project/RunPaths.h"

#include "common/ScratchFolder.h"
#include "support/Process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace brevol {
namespace {

// One table row: the inputs given to PlanRunPaths and the RunPaths it should produce.
struct PathsCase
{
    // Printed by PrintTo and returned as the test-name suffix by the instantiation's name
    // generator, so each row's name must be a valid, unique identifier.
    const char* name;
    std::string projectPath;
    std::string programDirectory;
    RunPaths expected;
};

// gtest finds this overload through argument-dependent lookup and uses it in failure output, so a
// failing row is shown by its name rather than as the raw bytes of the struct.
void PrintTo(const PathsCase& c, std::ostream* out)
{
    *out << c.name;
}

class RunPathsTest : public ::testing::TestWithParam<PathsCase>
{
};

// Each field is compared on its own, so a failure names the one that differs. For example,
// "/data/study.bdc" with "/opt/Brevol" (no trailing separator) must plan engine base
// "/opt/Brevol/study" and executable "/opt/Brevol/BREVOL", with the bases differing.
TEST_P(RunPathsTest, PlansThePathsOfTheRun)
{
    const PathsCase& c = GetParam();
    const RunPaths paths = PlanRunPaths(c.projectPath, c.programDirectory);
    // The planned projectPath is checked against the input path, not against the first member of
    // the expected RunPaths, which no assertion reads.
    EXPECT_EQ(paths.projectPath, c.projectPath);
    EXPECT_EQ(paths.resultBase, c.expected.resultBase);
    EXPECT_EQ(paths.engineBase, c.expected.engineBase);
    EXPECT_EQ(paths.engineExecutable, c.expected.engineExecutable);
    EXPECT_EQ(paths.engineArgument, c.expected.engineArgument);
    EXPECT_EQ(paths.basesDiffer, c.expected.basesDiffer);
}

// Columns: result base, engine base, engine executable, engine argument,
// whether the bases differ.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunPathsTest,
    ::testing::Values(PathsCase{"ProjectElsewhere",
                                "/data/study.bdc",
                                "/opt/Brevol/",
                                {"", "/data/study", "/opt/Brevol/study", "/opt/Brevol/BREVOL",
                                 "/opt/Brevol/study", true}},
                      PathsCase{"ProjectInTheProgramDirectory",
                                "/opt/Brevol/study.bdc",
                                "/opt/Brevol/",
                                {"", "/opt/Brevol/study", "/opt/Brevol/study", "/opt/Brevol/BREVOL",
                                 "/opt/Brevol/study", false}},
                      PathsCase{"NeverSavedProject",
                                "/opt/Brevol/Untitled.bdc",
                                "/opt/Brevol/",
                                {"", "/opt/Brevol/Untitled", "/opt/Brevol/Untitled",
                                 "/opt/Brevol/BREVOL", "/opt/Brevol/Untitled", false}},
                      PathsCase{"ProgramDirectoryWithoutSeparator",
                                "/data/study.bdc",
                                "/opt/Brevol",
                                {"", "/data/study", "/opt/Brevol/study", "/opt/Brevol/BREVOL",
                                 "/opt/Brevol/study", true}},
                      PathsCase{"DotsInTheNameAndTheFolder",
                                "/data.d/study.v2.bdc",
                                "/opt/Brevol/",
                                {"", "/data.d/study.v2", "/opt/Brevol/study.v2",
                                 "/opt/Brevol/BREVOL", "/opt/Brevol/study.v2", true}},
                      PathsCase{"NameWithoutExtension",
                                "/data.d/study",
                                "/opt/Brevol/",
                                {"", "/data.d/study", "/opt/Brevol/study", "/opt/Brevol/BREVOL",
                                 "/opt/Brevol/study", true}},
                      // File names differ by case here, so this is another folder.
                      PathsCase{"FolderDifferingOnlyInCase",
                                "/opt/brevol/study.bdc",
                                "/opt/Brevol/",
                                {"", "/opt/brevol/study", "/opt/Brevol/study", "/opt/Brevol/BREVOL",
                                 "/opt/Brevol/study", true}},
                      PathsCase{"BlanksInTheNames",
                                "/home/ann/My Data/study one.bdc",
                                "/opt/My Brevol/",
                                {"", "/home/ann/My Data/study one", "/opt/My Brevol/study one",
                                 "/opt/My Brevol/BREVOL", "/opt/My Brevol/study one", true}}),
    [](const ::testing::TestParamInfo<PathsCase>& param) { return param.param.name; });

// The engine gets exactly one argument, the engine base.
TEST(EngineCommandLineTest, TheEngineAndItsOneArgument)
{
    // Without blanks the line is simply the executable, one space and the engine base.
    EXPECT_EQ(EngineCommandLine(PlanRunPaths("/data/study.bdc", "/opt/Brevol/")),
              "/opt/Brevol/BREVOL /opt/Brevol/study");
    // Blanks in a folder's name do not split the engine's one argument.
    const RunPaths paths = PlanRunPaths("/home/ann/study one.bdc", "/opt/My Brevol/");
    // Blanks appear both in the folder and in the file name here, so EngineCommandLine must write
    // the line in a form that SplitCommandLine reads back as two words.
    EXPECT_EQ(SplitCommandLine(EngineCommandLine(paths)),
              (std::vector<std::string>{"/opt/My Brevol/BREVOL", "/opt/My Brevol/study one"}));
}

// Folders compare equal through a directory symlink, through a sibling followed by "..", and
// despite a trailing separator on one side.
TEST(SameFolderOnDiskTest, TwoPathsToOneFolder)
{
    test::ScratchFolder scratch;
    std::filesystem::create_directory(scratch.path() / "program");
    std::filesystem::create_directory(scratch.path() / "other");
    std::filesystem::create_directory_symlink(scratch.path() / "program", scratch.path() / "link");
    const std::string program = scratch.file("program");
    EXPECT_TRUE(SameFolderOnDisk(scratch.file("link"), program));
    EXPECT_TRUE(SameFolderOnDisk(scratch.file("other/../program"), program + "/"));
    EXPECT_FALSE(SameFolderOnDisk(scratch.file("other"), program));
    // A path that does not exist gives false rather than an error.
    EXPECT_FALSE(SameFolderOnDisk(scratch.file("missing"), program));
}

} // namespace
} // namespace brevol
