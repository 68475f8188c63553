/*
 * Decides what the open and save dialogs need apart from the dialog itself: the folder remembered
 * under "File"/"FileOpenDir", titles, filters, the extension a saved name must carry, and the
 * overwrite question. A filter is a "|"-separated list of description and pattern fields taken in
 * pairs. SaveDialogFilter builds one, and SplitDialogFilter and EnforceExtension read it back pair
 * by pair. ConfirmOverwrite only asks through the UserInterface and deletes nothing.
 */
#include "windows/rules/FileDialogRules.h"

#include "support/FileUtils.h"
#include "support/Settings.h"
#include "text/DelimitedText.h"
#include "text/TextHelpers.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace brevol {

std::string RememberedFolder()
{
    std::error_code ec;
    // The error_code overload does not throw; on failure it yields an empty path, so the default
    // folder is then empty.
    const std::string current = std::filesystem::current_path(ec).string();
    std::vector<SettingValue> folder;
    ReadSetting("File", "FileOpenDir", current, "", folder, 1, SettingType::WholeText);
    return SettingText(folder[0]);
}

void RememberFolderOf(const std::string& chosenPath)
{
    const std::string name = FileNamePart(chosenPath);
    std::string folder = chosenPath;
    // FileNamePart trims blanks, so cut at the separator rather than by length.
    const std::size_t at = name.empty() ? std::string::npos : chosenPath.rfind(name);
    // When the name is empty or not found, the whole path is stored as the folder.
    if (at != std::string::npos) {
        folder = chosenPath.substr(0, at);
    }
    WriteSetting("File", "FileOpenDir", folder, "");
}

std::string OpenDialogTitle(const std::string& kindText)
{
    return "Open " + kindText;
}

std::string SaveDialogTitle(const std::string& titleVerb, const std::string& kindText)
{
    return titleVerb + " " + kindText;
}

std::string SaveDialogFilter(const std::string& kindText, const std::string& extension,
                             const std::string& filter)
{
    if (!filter.empty()) {
        return filter;
    }
    // For example, kind "Data" and extension "csv" give "Data (*.csv)|*.csv".
    return kindText + " (*." + extension + ")|*." + extension;
}

std::string InitialDialogFileName(const std::string& defaultName, const std::string& extension)
{
    if (defaultName.empty()) {
        return {};
    }
    return defaultName + "." + extension;
}

std::vector<DialogFilterPair> SplitDialogFilter(const std::string& filter)
{
    const auto fields = SplitDelimitedLine("|", filter).fields;
    std::vector<DialogFilterPair> pairs;
    // A trailing odd field becomes a pair with an empty pattern, so "A|*.a|B" gives (A, *.a) and
    // (B, empty).
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        pairs.push_back({fields[i], i + 1 < fields.size() ? fields[i + 1] : std::string()});
    }
    return pairs;
}

std::string EnforceExtension(const std::string& name, const std::string& extension,
                             const std::string& filter, int filterIndex)
{
    // "*" stands for any extension, so there is nothing to enforce.
    if (extension.empty() || extension == "*" || name.empty()) {
        return name;
    }
    std::string wanted = extension;
    // Filter index 1, or any lower index, always uses the given extension; only higher indexes
    // read their pair's pattern.
    if (filterIndex > 1) {
        const auto fields = SplitDelimitedLine("|", filter).fields;
        // Pair n's pattern is fields[2n-1], so index 2 reads fields[3]. With fewer than 2n fields
        // the given extension stands.
        const auto patternIndex = static_cast<std::size_t>(2 * filterIndex);
        if (fields.size() >= patternIndex) {
            const std::string& pattern = fields[patternIndex - 1];
            const std::size_t dot = pattern.rfind('.');
            // The text after the last dot, or the whole pattern when there is none: "*.txt" gives
            // "txt", while "*.*" gives "*" and keeps the given extension.
            const std::string tail = dot == std::string::npos ? pattern : pattern.substr(dot + 1);
            if (tail != "*") {
                wanted = tail;
            }
        }
    }
    // A name ending in a dot is left as typed, so "report." stays. Otherwise a name without the
    // wanted ending loses its own extension and gets the wanted one.
    if (EndsWithIgnoringCase(name, "." + wanted) || name.back() == '.') {
        return name;
    }
    return StripExtension(name) + "." + wanted;
}

OverwriteDecision ConfirmOverwrite(const std::string& name, const std::string& kindText,
                                   UserInterface& ui)
{
    if (FileExists(name, ui)) {
        const PromptAnswer answer = ui.askWithDefault(
            "The file " + std::string(TrimSpaces(name)) +
                " already contains data.\nWould you like to delete the existing file and create "
                "a new one with the same name?",
            "Overwrite " + kindText, PromptIcon::Question, PromptButtons::YesNoCancel,
            PromptAnswer::No);
        // No is the default answer, so accepting the default chooses again rather than
        // overwriting.
        if (answer == PromptAnswer::No) {
            return OverwriteDecision::ChooseAgain;
        }
        // Any answer other than Yes or No, Cancel included, gives up.
        if (answer != PromptAnswer::Yes) {
            return OverwriteDecision::Cancel;
        }
        // The file is not deleted here: the save replaces it only once the new
        // one is completely written, so a failed save keeps the old file.
    }
    return OverwriteDecision::UseName;
}

} // namespace brevol
