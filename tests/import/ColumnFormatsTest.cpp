#include "import/ColumnFormats.h"

#include "project/ProjectOperations.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brevol {
namespace {

struct FormatCase
{
    std::vector<std::string> values; // one column, blank cells included
    std::string code;
};

TEST(InferColumnFormatsTest, ProposesACodeFromTheValues)
{
    const std::vector<FormatCase> cases{
        {{"1", "", "3"}, "I1"},
        {{"2.5", "7", "12.25"}, "F5.2"}, // integer parts 2 and 1 digits: 2 + 2 + 1
        {{"1", "250"}, "I3"},
        {{"-3"}, "I2"}, // largest stays 0, smallest -3
        {{"abc", "12", "x"}, "A3"},
        {{"", ""}, "A0"},
        {{}, "A0"},
        {{" 7 ", "10"}, "I2"}, // cells are trimmed
        {{"-0.5"}, "F4.1"},    // floor(-0.5) = -1: 2 + 1 + 1
        {{"1234567"}, "I7"},   // smallest starts at 999999
        {{"1.50", "2"}, "F4.2"},
        {{"1234567.5"}, "F9.1"}, // smallest stays 999999: 7 + 1 + 1
        {{"1E3"}, "I4"},         // exponents count as numbers: 1000
        {{"1.5E+03"}, "F6.1"},   // one decimal, 1500
        {{"0.1", "12345678901234567"}, "F19.1"},
        {{"+5", "007"}, "I1"}, // lengths of the values, not the texts
        // Decimals are cut to fit the engine's widest field of 40.
        {{"0." + std::string(44, '1') + "5"}, "F40.38"},
        {{"0." + std::string(37, '1') + "5"}, "F40.38"},
        {{"0." + std::string(36, '1') + "5"}, "F39.37"},
    };
    for (const FormatCase& c : cases) {
        Project project;
        project.sheet = Sheet(static_cast<int>(c.values.size()), 1);
        for (std::size_t r = 0; r < c.values.size(); ++r) {
            project.sheet.setCellText(static_cast<int>(r + 1), 1, c.values[r]);
        }
        InferColumnFormats(project, -1);
        EXPECT_EQ(project.column(1).formatCode, c.code) << ::testing::PrintToString(c.values);
    }
}

TEST(InferColumnFormatsTest, OneColumnOrAll)
{
    Project project;
    project.sheet = Sheet(1, 3);
    project.sheet.setCellText(1, 1, "1");
    project.sheet.setCellText(1, 2, "x");
    InferColumnFormats(project, 2);
    EXPECT_EQ(project.column(1).formatCode, "");
    EXPECT_EQ(project.column(2).formatCode, "A1");
    InferColumnFormats(project, -1);
    EXPECT_EQ(project.column(1).formatCode, "I1");
    EXPECT_EQ(project.column(3).formatCode, "A0");
    InferColumnFormats(project, 9); // out of range: nothing
}

} // namespace
} // namespace brevol
