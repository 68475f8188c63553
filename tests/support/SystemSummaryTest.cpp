#include "support/SystemSummary.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/utsname.h>

using namespace brevol;

namespace {

const std::string kSystems = BREVOL_TEST_DATA "/system/";

struct SummaryCase
{
    const char* name;
    std::string root;
    SystemSummary expected;
};

class SystemSummaryTest : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(SystemSummaryTest, ReadsTheSystemFilesUnderItsRoot)
{
    const auto& example = GetParam();
    const SystemSummary summary =
        GatherSystemSummary(example.root, {"Linux", "6.1.0-18-amd64", "x86_64"});
    EXPECT_EQ(summary.processor, example.expected.processor);
    EXPECT_EQ(summary.operatingSystem, example.expected.operatingSystem);
    EXPECT_EQ(summary.kernel, "Linux 6.1.0-18-amd64 (x86_64)");
    EXPECT_EQ(summary.freeMemory, example.expected.freeMemory);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, SystemSummaryTest,
    ::testing::Values(
        // Four processors; the model name's run of blanks collapses; memory
        // rounds to whole megabytes with separated thousands.
        SummaryCase{"Debian",
                    kSystems + "debian",
                    {"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz (4 processors)",
                     "Debian GNU/Linux 12 (bookworm)", "", "3,842 MB available of 15,872 MB"}},
        // A 32-bit ARM board: the name comes from "Processor", the system name
        // from the vendor copy in single quotes, and an old kernel gives no
        // estimate of available memory.
        SummaryCase{"OldArmBoard",
                    kSystems + "arm",
                    {"ARMv7 Processor rev 4 (v7l) (2 processors)",
                     "Raspbian GNU/Linux 11 (bullseye)", "", "unknown"}},
        // No processor name, an empty PRETTY_NAME, amounts that are not kB.
        SummaryCase{
            "OddFiles", kSystems + "odd", {"unknown (1 processor)", "unknown", "", "unknown"}},
        SummaryCase{"NoFiles", kSystems + "no-such-root", {"unknown", "unknown", "", "unknown"}}),
    [](const auto& example) { return std::string(example.param.name); });

TEST(SystemSummaryKernelTest, ShowsWhatIsKnownOfTheKernel)
{
    const struct
    {
        KernelIdentity kernel;
        const char* expected;
    } cases[] = {
        {{"Linux", "6.1.0", "aarch64"}, "Linux 6.1.0 (aarch64)"},
        {{"Linux", "6.1.0", ""}, "Linux 6.1.0"},
        {{"", "", "x86_64"}, "unknown"},
        {{}, "unknown"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(GatherSystemSummary(kSystems + "debian", example.kernel).kernel,
                  example.expected);
    }
}

TEST(SystemSummaryRunningTest, NamesTheRunningKernelAndItsMemory)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const SystemSummary summary = GatherSystemSummary();
    EXPECT_EQ(summary.kernel,
              std::string(names.sysname) + " " + names.release + " (" + names.machine + ")");
    EXPECT_NE(summary.operatingSystem, "");
    EXPECT_NE(summary.freeMemory.find(" MB available of "), std::string::npos)
        << summary.freeMemory;
}

} // namespace
