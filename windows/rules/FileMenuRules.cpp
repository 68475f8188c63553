#include "windows/rules/FileMenuRules.h"

#include "support/FileUtils.h"

#include <cctype>

namespace brevol {

namespace {

bool EndsWithAnyCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) !=
            std::tolower(static_cast<unsigned char>(ending[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool SaveNeedsSaveAs(std::string_view fileName, std::string_view caption, bool namedAfterImport)
{
    return namedAfterImport || !EndsWithAnyCase(fileName, ".bdc") || caption == "Untitled";
}

std::string SaveAsDefaultName(const std::string& fileName)
{
    return StripExtension(FileNamePart(fileName));
}

std::string CloseQuestion(std::string_view caption)
{
    return "Do you want to save the changes you made to '" + std::string(caption) + "'? ";
}

DroppedFile KindOfDroppedFile(std::string_view path)
{
    return EndsWithAnyCase(path, ".bdc") ? DroppedFile::Project : DroppedFile::DataFile;
}

} // namespace brevol
