/*
 * Checks the file dialog helpers: EnforceExtension, which takes the extension from the filter pair
 * picked by a 1-based index, and the title, filter and name builders. In a fixture that points
 * XDG_CONFIG_HOME at a scratch folder, it also checks the folder remembered in the settings file
 * and the overwrite question asked through a scripted StrictUserInterface.
 */
#include "windows/rules/FileDialogRules.h"

#include "common/FileBytes.h"
#include "common/GTestFakes.h"
#include "common/ScratchFolder.h"
#include "support/ProgramInfo.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace brevol;
using brevol::test::StrictUserInterface;

namespace {

// Two description|pattern pairs: index 1 picks *.* and index 2 picks *.txt.
const std::string kTextFilter = "All Files (*.*)|*.*|Text Files (*.txt)|*.txt";

TEST(EnforceExtensionTest, FollowsTheChosenFilterAndKeepsWhatMatches)
{
    struct Case
    {
        std::string name;
        std::string extension;
        std::string filter;
        int index;
        std::string expected;
    };
    // With no filter, the given extension replaces another one, so result.txt becomes result.bdc.
    // A name ending in a dot, or already ending in the extension in any case, is kept, and a dot
    // in a folder name is not an extension. With a filter, only a pattern like *.txt at the index
    // supplies the extension. A *.* or bare * pattern, or an index past the last pair, falls back
    // to the given extension, and an empty extension or * adds nothing.
    for (const Case& c : std::vector<Case>{
             {"result", "bdc", "", 1, "result.bdc"},
             {"result.txt", "bdc", "", 1, "result.bdc"},
             {"result.", "bdc", "", 1, "result."},
             {"RESULT.BDC", "bdc", "", 1, "RESULT.BDC"},
             {"/ver1.2/result", "bdc", "", 1, "/ver1.2/result.bdc"},
             {"out", "inp", kTextFilter, 2, "out.txt"},
             {"out", "inp", kTextFilter, 1, "out.inp"},
             {"out", "inp", kTextFilter, 3, "out.inp"}, // no such pair
             {"out", "inp", "Any|*", 2, "out.inp"},
             {"out", "inp", "A|*.a|Any|*.*", 2, "out.inp"},
             {"out", "", kTextFilter, 2, "out"},
             {"out", "*", "", 1, "out"},
         }) {
        EXPECT_EQ(EnforceExtension(c.name, c.extension, c.filter, c.index), c.expected)
            << c.name << " ext " << c.extension << " index " << c.index;
    }
}

TEST(DialogTextsTest, TitlesFiltersAndNames)
{
    EXPECT_EQ(OpenDialogTitle("BRV Data and Configuration"), "Open BRV Data and Configuration");
    EXPECT_EQ(SaveDialogTitle("Save As", "Syntax Files"), "Save As Syntax Files");
    EXPECT_EQ(SaveDialogFilter("Syntax Files", "inp", ""), "Syntax Files (*.inp)|*.inp");
    EXPECT_EQ(SaveDialogFilter("Syntax Files", "inp", kTextFilter), kTextFilter);
    EXPECT_EQ(InitialDialogFileName("Default", "inp"), "Default.inp");
    EXPECT_EQ(InitialDialogFileName("", "inp"), "");
    // The string is read as alternating description and pattern parts.
    const auto pairs = SplitDialogFilter("BRV files (*.bdc)|*.bdc|All Files (*.*)|*.*");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].description, "BRV files (*.bdc)");
    EXPECT_EQ(pairs[0].pattern, "*.bdc");
    EXPECT_EQ(pairs[1].description, "All Files (*.*)");
    EXPECT_EQ(pairs[1].pattern, "*.*");
}

class FileDialogStoreTest : public ::testing::Test
{
protected:
    // Each test gets its own config folder, so no remembered folder is left over from an earlier
    // test.
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
        SetHelpFile("/opt/brevol/Brevol.chm");
    }
    test::ScratchFolder m_config;
};

TEST_F(FileDialogStoreTest, RemembersTheFolderOfTheLastChoice)
{
    // Before anything is remembered, the answer is the current working directory.
    EXPECT_EQ(RememberedFolder(), std::filesystem::current_path().string());
    RememberFolderOf("/data/my, project/run1.bdc");
    // The folder keeps its trailing slash, its comma and its space, and is stored under [File]
    // with CRLF line ends.
    EXPECT_EQ(RememberedFolder(), "/data/my, project/");
    EXPECT_EQ(test::ReadBytes(m_config.file("Halvard Systems/Brevol.ini")),
              "[File]\r\nFileOpenDir=/data/my, project/\r\n");
}

TEST_F(FileDialogStoreTest, OverwriteQuestionTakesTheNameAsksAgainOrCancels)
{
    const std::string name = m_config.file("taken.bdc");
    // Each call must ask exactly once: a Yes/No/Cancel question with No as the default.
    const auto expectQuestion = [&](const StrictUserInterface& prompt) {
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked[0].text,
                  "The file " + name +
                      " already contains data.\nWould you like to delete the existing file and "
                      "create a new one with the same name?");
        EXPECT_EQ(prompt.asked[0].title, "Overwrite BRV Data and Configuration");
        EXPECT_EQ(prompt.asked[0].icon, PromptIcon::Question);
        EXPECT_EQ(prompt.asked[0].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(prompt.asked[0].defaultAnswer, PromptAnswer::No);
    };
    test::WriteBytes(name, "x");
    {
        StrictUserInterface prompt({PromptAnswer::No});
        EXPECT_EQ(ConfirmOverwrite(name, "BRV Data and Configuration", prompt),
                  OverwriteDecision::ChooseAgain);
        expectQuestion(prompt);
    }
    {
        StrictUserInterface prompt({PromptAnswer::Cancel});
        EXPECT_EQ(ConfirmOverwrite(name, "BRV Data and Configuration", prompt),
                  OverwriteDecision::Cancel);
        expectQuestion(prompt);
        EXPECT_TRUE(std::filesystem::exists(name));
    }
    {
        StrictUserInterface prompt({PromptAnswer::Yes});
        EXPECT_EQ(ConfirmOverwrite(name, "BRV Data and Configuration", prompt),
                  OverwriteDecision::UseName);
        expectQuestion(prompt);
        // Kept until a save replaces it.
        EXPECT_TRUE(std::filesystem::exists(name));
    }
    // Once the file is gone, the name is taken outright, here with a prompt that was given no
    // answers.
    std::filesystem::remove(name);
    StrictUserInterface silent;
    EXPECT_EQ(ConfirmOverwrite(name, "BRV Data and Configuration", silent),
              OverwriteDecision::UseName);
}

} // namespace
