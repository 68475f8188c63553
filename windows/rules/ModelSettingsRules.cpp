/*
 * Applies the model-settings boxes' leave-focus steps to the project. Each step takes the box's
 * entry text and its current text, stores the normalised text in project.settings and sets
 * project.modified on a change, never clearing it. The factors step also refits factorNames to the
 * new count, and EditFactorName then edits those names by row. StartModelSettings reuses the
 * factors step and puts the saved modified flag back afterwards.
 */
#include "windows/rules/ModelSettingsRules.h"

#include "project/NumberText.h"
#include "project/SheetEditing.h"
#include "text/TextHelpers.h"

#include <algorithm>

namespace brevol {

void LeaveTitleBox(Project& project, std::string_view entryText, std::string_view text)
{
    project.settings.title = std::string(text);
    if (text != entryText) {
        project.modified = true;
    }
}

std::string NormalizeNewtonCycles(std::string_view text)
{
    // Blank text is kept exactly, spaces included, so an emptied box is not forced to 1.
    if (TrimSpaces(text).empty()) {
        return std::string(text);
    }
    const auto value = ParseNumber(text);
    if (!value) {
        return "1";
    }
    // Halves go to even: "0.5" rounds to 0 and becomes "1", while "1.5" rounds to 2 and stays
    // "1.5".
    const double whole = RoundHalfEven(*value);
    if (whole < 1) {
        return "1";
    }
    if (whole > kMaxNewtonCycles) {
        return std::to_string(kMaxNewtonCycles);
    }
    return std::string(text);
}

std::string LeaveNewtonCyclesBox(Project& project, std::string_view entryText,
                                 std::string_view text)
{
    std::string normalized = NormalizeNewtonCycles(text);
    if (text != entryText || normalized != entryText) {
        project.modified = true;
    }
    project.settings.itn = normalized;
    return normalized;
}

std::string NormalizeFactorCount(std::string_view text)
{
    // Unlike the cycles box, blank text is not kept; it becomes "1".
    const auto value = ParseNumber(text);
    if (!value) {
        return "1";
    }
    // Compared as a double: a huge number is 5, however far beyond an int.
    const double whole = RoundHalfEven(*value);
    if (whole < 1) {
        return "1";
    }
    // Because whole is a whole number, this equals whole > 5. For example, 8.4 rounds to 8 and
    // gives "5", and 4.5 rounds to 4 and gives "4".
    if (whole >= kMaxFactors + 1) {
        return std::to_string(kMaxFactors);
    }
    // The rounded value is returned, not the typed text, so "3.0" becomes "3".
    return std::to_string(static_cast<int>(whole));
}

std::vector<std::string> FitFactorNames(std::vector<std::string> names, int count)
{
    // A negative count is raised to 0 first, so it gives an empty list instead of a huge size_t.
    names.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) {
            // i counts from 0, so index i gets the number i+1; a kept name that is empty is
            // refilled as well.
            names[i] = "Factor " + std::to_string(i + 1);
        }
    }
    return names;
}

std::string LeaveFactorsBox(Project& project, std::string_view entryText, std::string_view text)
{
    std::string normalized = NormalizeFactorCount(text);
    ModelSettings& settings = project.settings;
    settings.factorNames =
        FitFactorNames(std::move(settings.factorNames), WholeNumber(normalized).value_or(1));
    if (normalized != entryText) {
        project.modified = true;
    }
    settings.nfac = normalized;
    return normalized;
}

void StartModelSettings(Project& project)
{
    const bool modified = project.modified;
    // The stored nfac serves as both entry and typed text, so only normalisation could mark a
    // change, and the saved flag is restored either way.
    LeaveFactorsBox(project, project.settings.nfac, project.settings.nfac);
    project.modified = modified;
}

std::string EditFactorName(Project& project, int row, std::string_view text)
{
    std::vector<std::string>& names = project.settings.factorNames;
    // Rows count from 1; a row outside 1…size leaves the list untouched and returns empty text.
    if (row < 1 || row > static_cast<int>(names.size())) {
        return {};
    }
    std::string& name = names[static_cast<std::size_t>(row - 1)];
    // The comparison uses the full typed text before truncation, so typing 10 characters whose
    // first 8 equal the stored name still marks the project.
    if (text != name) {
        project.modified = true;
    }
    name = std::string(FirstCharacters(text, kMaxFactorNameLength));
    return name;
}

} // namespace brevol
