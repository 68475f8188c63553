#pragma once

#include "support/UserInterface.h"

#include <string>
#include <vector>

namespace brevol {

// What the open and save dialogs decide apart from the dialog itself: the
// remembered folder, titles, filters, extension enforcement and the overwrite
// question.

// The folder of the last file chosen ("File" / "FileOpenDir"), the current
// directory when none is stored.
std::string RememberedFolder();
// Stores the folder of `chosenPath` (with its trailing separator).
void RememberFolderOf(const std::string& chosenPath);

// "Open " + kind, and verb + " " + kind.
std::string OpenDialogTitle(const std::string& kindText);
std::string SaveDialogTitle(const std::string& titleVerb, const std::string& kindText);

// The caller's filter, or kind + " (*.ext)|*.ext" when it is empty.
std::string SaveDialogFilter(const std::string& kindText, const std::string& extension,
                             const std::string& filter);

// default name + "." + extension, or empty without a default name.
std::string InitialDialogFileName(const std::string& defaultName, const std::string& extension);

struct DialogFilterPair
{
    std::string description;
    std::string pattern;
};
// The description and pattern pairs of "Desc|*.x|Desc|*.y".
std::vector<DialogFilterPair> SplitDialogFilter(const std::string& filter);

// The save dialog's extension rule: a chosen filter pair above the first
// decides the extension (unless its pattern ends in "*"), and a name that
// does not end in "." + extension (any case) or in a dot gets it in place of
// its own. `filterIndex` counts pairs from 1. No extension: name unchanged.
std::string EnforceExtension(const std::string& name, const std::string& extension,
                             const std::string& filter, int filterIndex);

// The save dialog's overwrite question, asked through `ui` when `name`
// exists: Yes takes the name (the existing file stays until the caller's
// save replaces it), No chooses again, Cancel gives up.
enum class OverwriteDecision
{
    UseName,     // no file of that name (any more): save under it
    ChooseAgain, // show the dialog again
    Cancel       // return an empty name
};
OverwriteDecision ConfirmOverwrite(const std::string& name, const std::string& kindText,
                                   UserInterface& ui);

} // namespace brevol
