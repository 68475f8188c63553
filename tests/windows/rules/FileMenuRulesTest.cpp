/*
 * Checks the File menu rules: when Save must become Save As, the default Save As name, the close
 * question, and how a dropped file is sorted by its extension.
 */
#include "windows/rules/FileMenuRules.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

TEST(SaveNeedsSaveAs, ForUntitledAndNamesNotEndingInBdc)
{
    struct Case
    {
        const char* fileName;
        const char* caption;
        bool namedAfterImport;
        bool saveAs;
    };
    // Save As is needed for an empty name, for any name whose extension is not .bdc in any case,
    // and for a project named after an import. The caption alone does not decide.
    const Case cases[] = {
        {"", "Untitled", false, true},
        {"/data/survey.bdc", "survey.bdc", false, false},
        {"/data/SURVEY.BDC", "SURVEY.BDC", false, false},
        {"/data/survey.csv", "survey.csv", false, true},
        // Imported from survey.csv: an older survey.bdc may lie beside it.
        {"/data/survey.bdc", "survey.bdc", true, true},
        {"/data/survey.bdc.txt", "survey.bdc.txt", false, true},
        {"/data/Untitled.bdc", "Untitled.bdc", false, false}, // after a check: saved without asking
        {"/data/Untitled", "Untitled", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveNeedsSaveAs(c.fileName, c.caption, c.namedAfterImport), c.saveAs)
            << c.fileName;
    }
}

TEST(SaveAsDefaultName, IsTheFileNameWithoutItsExtension)
{
    // Only the folder and the last extension are removed, so survey.2024.csv keeps survey.2024 and
    // the dot in v1.2 is ignored.
    EXPECT_EQ(SaveAsDefaultName("/data/survey.bdc"), "survey");
    EXPECT_EQ(SaveAsDefaultName("/data/v1.2/survey"), "survey");
    EXPECT_EQ(SaveAsDefaultName("/data/survey.2024.csv"), "survey.2024");
    EXPECT_EQ(SaveAsDefaultName(""), "");
}

TEST(CloseQuestion, EndsWithASpace)
{
    EXPECT_EQ(CloseQuestion("survey.bdc"),
              "Do you want to save the changes you made to 'survey.bdc'? ");
    EXPECT_STREQ(kCloseQuestionTitle, "Brevol - Data and Configuration");
}

TEST(KindOfDroppedFile, ProjectFilesByTheirExtension)
{
    EXPECT_EQ(KindOfDroppedFile("/data/survey.bdc"), DroppedFile::Project);
    EXPECT_EQ(KindOfDroppedFile("/data/SURVEY.Bdc"), DroppedFile::Project);
    EXPECT_EQ(KindOfDroppedFile("/data/survey.csv"), DroppedFile::DataFile);
    EXPECT_EQ(KindOfDroppedFile("/data/survey.xls"), DroppedFile::DataFile);
    // A name that is just bdc, with no dot, is a data file.
    EXPECT_EQ(KindOfDroppedFile("/data/bdc"), DroppedFile::DataFile);
}

} // namespace
} // namespace brevol
