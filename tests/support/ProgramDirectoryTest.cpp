/*
 * Checks how the program's folder is found. ProgramDirectoryFrom takes a stored folder, a module
 * path and an executable name, and returns a folder that ends in a slash. ProgramFolderOf builds a
 * ProgramFolder from a module path: its directory, its executable name and its help page path.
 * Both tests run only off Windows, because the expected paths use forward slashes.
 */
#include "support/ProgramDirectory.h"

#include "common/ScratchFolder.h"
#include "support/ProgramFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace brevol {
namespace {

// One table row. name becomes the generated test's suffix, and expected is what
// ProgramDirectoryFrom must return for the other three fields.
struct DirectoryCase
{
    const char* name;
    const char* stored;
    const char* module;
    const char* executable;
    const char* expected;
};

class ProgramDirectoryTest : public ::testing::TestWithParam<DirectoryCase>
{
};

// A module whose file name matches the executable name in any letter case gives the module's
// folder. Otherwise the stored folder is used, with a slash added when it is not empty. The
// NoFolderAtAll case has a bare module name and an empty stored folder, and it yields an empty
// string.
TEST_P(ProgramDirectoryTest, TakesTheModuleFolderElseTheStoredOne)
{
    const DirectoryCase& c = GetParam();
    EXPECT_EQ(ProgramDirectoryFrom(c.stored, c.module, c.executable), c.expected);
}

#ifndef _WIN32
// The lambda turns each case's name into its test name, so the names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramDirectoryTest,
    ::testing::Values(DirectoryCase{"ModulePath", "/opt/Brevol", "/home/ann/brevol/bin/brevol",
                                    "brevol", "/home/ann/brevol/bin/"},
                      DirectoryCase{"ModuleNameAnyCase", "/opt/Brevol", "/usr/lib/BREVOL/Brevol",
                                    "brevol", "/usr/lib/BREVOL/"},
                      DirectoryCase{"NoModulePath", "/srv/stats", "", "brevol", "/srv/stats/"},
                      DirectoryCase{"ModuleOfAnotherName", "/srv/stats", "/usr/bin/python3",
                                    "brevol", "/srv/stats/"},
                      DirectoryCase{"NoFolderAtAll", "", "brevol", "brevol", ""}),
    [](const ::testing::TestParamInfo<DirectoryCase>& param) { return param.param.name; });

// The running program's folder: the executable's name as it is called,
// whatever its extension, and the help pages in the folder's "help".
TEST(ProgramFolderTest, NamesTheExecutableAndItsHelpPages)
{
    // The environment variable points at an empty folder, so ProgramFolderOf finds no
    // configuration left by the machine or by other tests.
    test::ScratchFolder config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    struct Case
    {
        const char* module;
        ProgramFolder expected;
    };
    // The executable name loses any extension, as with Brevol.run. The help page always sits under
    // help/ in the chosen directory.
    for (const Case& c : {
             Case{"/home/ann/bin/brevol",
                  {"/home/ann/bin/", "brevol", "/home/ann/bin/help/Brevol.html"}},
             Case{"/usr/lib/x/Brevol.run",
                  {"/usr/lib/x/", "Brevol", "/usr/lib/x/help/Brevol.html"}},
             // Nothing reported: the installed folder stands in.
             Case{"", {"/opt/Brevol/", "Brevol", "/opt/Brevol/help/Brevol.html"}},
         }) {
        const ProgramFolder folder = ProgramFolderOf(c.module);
        EXPECT_EQ(folder.directory, c.expected.directory) << c.module;
        EXPECT_EQ(folder.executable, c.expected.executable) << c.module;
        EXPECT_EQ(folder.helpFile, c.expected.helpFile) << c.module;
    }
}
#endif

} // namespace
} // namespace brevol
