/*
 * Checks the model settings rules on projects made by NewProject. Typed factor and Newton cycle
 * counts are normalised, and leaving a box stores the shown text in project.settings, setting
 * project.modified only on a real change. It also checks fitting factor names to the count and
 * editing single names.
 */
#include "windows/rules/ModelSettingsRules.h"

#include "project/ProjectOperations.h"

#include <gtest/gtest.h>

namespace brevol {
namespace {

using Names = std::vector<std::string>;

TEST(NormalizeFactorCount, RoundsIntoOneToFive)
{
    // Numbers are read with spaces, a leading zero, a plus sign or an exponent. They are rounded
    // half to even (2.5 to 2, 3.5 to 4) and held to 1 through 5. Blank and non-numeric text gives
    // 1, and so does 0.5 after rounding to 0.
    const std::pair<const char*, const char*> cases[] = {
        {"", "1"},    {"abc", "1"},   {"0", "1"},    {"-3", "1"},  {"7", "5"},   {"2.5", "2"},
        {"3.5", "4"}, {"02", "2"},    {"3.7", "4"},  {"0.5", "1"}, {"5.5", "5"}, {" 3 ", "3"},
        {"1E1", "5"}, {"1e300", "5"}, {"4.49", "4"}, {"  ", "1"},  {"+2", "2"},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(NormalizeFactorCount(typed), expected) << "typed \"" << typed << '"';
    }
}

TEST(NormalizeNewtonCycles, MakesNonNumbersAndSmallNumbersOne)
{
    // Text comes back untouched, spaces included, when it is empty, blank or a number from 0.6 to
    // 32767. Numbers of 0.5 and below, non-numbers and text with anything after the number give 1,
    // and larger numbers give 32767.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "1"},       {"0", "1"},         {"", ""},         {"   ", "   "}, {"12", "12"},
        {"2.5", "2.5"},     {" 12", " 12"},     {"0.5", "1"},     {"0.6", "0.6"}, {"-4", "1"},
        {"32767", "32767"}, {"99999", "32767"}, {"1e9", "32767"}, {"25x", "1"},
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(NormalizeNewtonCycles(typed), expected) << "typed \"" << typed << '"';
    }
}

TEST(LeaveNewtonCyclesBox, MarksTheProjectOnlyForARealChange)
{
    struct Case
    {
        const char* entry;
        const char* typed;
        const char* shown;
        bool modified;
    };
    // The shown text goes to settings.itn, and modified follows whether the typed text differs
    // from the entry text, not from the shown text.
    const Case cases[] = {
        {"25", "25", "25", false}, // typed over with the same text
        {"25", "abc", "1", true},
        {"1", "abc", "1", true}, // the typed text differed, though the
                                 // box shows 1 again
        {"25", "12", "12", true},
        {"", "", "", false},
        {"25", "", "", true},
    };
    for (const Case& c : cases) {
        Project project = NewProject();
        EXPECT_EQ(LeaveNewtonCyclesBox(project, c.entry, c.typed), c.shown) << c.typed;
        EXPECT_EQ(project.settings.itn, c.shown);
        EXPECT_EQ(project.modified, c.modified) << c.entry << " -> " << c.typed;
    }
}

TEST(LeaveTitleBox, MarksTheProjectWhenTheTitleChanged)
{
    Project project = NewProject();
    LeaveTitleBox(project, "", "");
    EXPECT_FALSE(project.modified);
    LeaveTitleBox(project, "Survey", "Survey");
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(project.settings.title, "Survey");
    // A trailing space counts as a new title.
    LeaveTitleBox(project, "Survey", "Survey ");
    EXPECT_TRUE(project.modified);
    EXPECT_EQ(project.settings.title, "Survey ");
}

TEST(FitFactorNames, KeepsDropsAndRefills)
{
    // Names are kept up to the count, and missing or empty ones become Factor n for their 1-based
    // place n.
    EXPECT_EQ(FitFactorNames({"Speed", "Power"}, 4),
              (Names{"Speed", "Power", "Factor 3", "Factor 4"}));
    EXPECT_EQ(FitFactorNames({"Speed", "Power", "Factor 3", "Factor 4"}, 1), Names{"Speed"});
    EXPECT_EQ(FitFactorNames({"Speed", "", "Mood"}, 3), (Names{"Speed", "Factor 2", "Mood"}));
    EXPECT_EQ(FitFactorNames({}, 1), Names{"Factor 1"});
    EXPECT_EQ(FitFactorNames({"A"}, 0), Names{});
}

TEST(LeaveFactorsBox, FollowsTheCountAndMarksRealChanges)
{
    Project project = NewProject();
    project.settings.nfac = "2";
    project.settings.factorNames = {"Speed", "Power"};

    // Raising 2 to 4 keeps both names and adds Factor 3 and Factor 4.
    EXPECT_EQ(LeaveFactorsBox(project, "2", "4"), "4");
    EXPECT_EQ(project.settings.nfac, "4");
    EXPECT_EQ(project.settings.factorNames, (Names{"Speed", "Power", "Factor 3", "Factor 4"}));
    EXPECT_TRUE(project.modified);

    // A name cleared in row 2 is filled again when the box is left, even
    // without a change of the count.
    project.modified = false;
    project.settings.factorNames[1].clear();
    EXPECT_EQ(LeaveFactorsBox(project, "4", "4"), "4");
    EXPECT_EQ(project.settings.factorNames[1], "Factor 2");
    // Refilling an emptied name does not mark the project.
    EXPECT_FALSE(project.modified);

    // 04 over 4 reads as 4: no change. Lowering to 1 drops names 2 … 4.
    EXPECT_EQ(LeaveFactorsBox(project, "4", "04"), "4");
    EXPECT_FALSE(project.modified);
    EXPECT_EQ(LeaveFactorsBox(project, "4", "1"), "1");
    EXPECT_EQ(project.settings.factorNames, Names{"Speed"});
    EXPECT_TRUE(project.modified);

    project.modified = false;
    // abc reads as 1, which equals the entry. Unlike the Newton cycles box, the count compares
    // normalised values, so modified stays false.
    EXPECT_EQ(LeaveFactorsBox(project, "1", "abc"), "1");
    EXPECT_FALSE(project.modified);
}

TEST(StartModelSettings, GivesTheFirstRowWithoutMarkingTheProject)
{
    Project project = NewProject();
    project.settings.factorNames.clear();
    // With no names, the count becomes 1 with one default name, and a modified flag that was
    // already set stays set.
    StartModelSettings(project);
    EXPECT_EQ(project.settings.nfac, "1");
    EXPECT_EQ(project.settings.factorNames, Names{"Factor 1"});
    EXPECT_FALSE(project.modified);

    project.modified = true;
    StartModelSettings(project);
    EXPECT_TRUE(project.modified);
}

TEST(EditFactorName, CutsToEightCharactersAndMarksEdits)
{
    Project project = NewProject();
    project.settings.nfac = "2";
    project.settings.factorNames = {"Factor 1", "Factor 2"};

    // Indexes are 1-based, and setting a name to its current text leaves modified false.
    EXPECT_EQ(EditFactorName(project, 1, "Factor 1"), "Factor 1");
    EXPECT_FALSE(project.modified);

    EXPECT_EQ(EditFactorName(project, 2, "Intercept1"), "Intercep");
    EXPECT_EQ(project.settings.factorNames[1], "Intercep");
    EXPECT_TRUE(project.modified);

    // Characters, not bytes.
    EXPECT_EQ(EditFactorName(project, 1, "Größenwahn"), "Größenwa");

    project.modified = false;
    // An index past the count returns empty text and changes neither the names nor modified.
    EXPECT_EQ(EditFactorName(project, 3, "Mood"), "");
    EXPECT_EQ(project.settings.factorNames.size(), 2u);
    EXPECT_FALSE(project.modified);

    // Emptied: stays empty until the factors box is left.
    EXPECT_EQ(EditFactorName(project, 2, ""), "");
    EXPECT_TRUE(project.modified);
}

} // namespace
} // namespace brevol
