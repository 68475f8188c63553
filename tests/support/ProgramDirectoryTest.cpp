#include "support/ProgramDirectory.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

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

TEST_P(ProgramDirectoryTest, TakesTheModuleFolderElseTheStoredOne)
{
    const DirectoryCase& c = GetParam();
    EXPECT_EQ(ProgramDirectoryFrom(c.stored, c.module, c.executable), c.expected);
}

#ifndef _WIN32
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
#endif

} // namespace
} // namespace brevol
