/*
 * Decides the project-file commands from names and captions alone: whether Save must become Save
 * As, the name Save As offers, the close question's text, and whether a dropped file is a project
 * or data to import. Both ".bdc" tests ignore case, so "SURVEY.BDC" is a project that Save can
 * write in place.
 */
#include "windows/rules/FileMenuRules.h"

#include "support/FileUtils.h"
#include "text/TextHelpers.h"

#include <cctype>

namespace brevol {

namespace {} // namespace

bool SaveNeedsSaveAs(std::string_view fileName, std::string_view caption, bool namedAfterImport)
{
    return namedAfterImport || !EndsWithIgnoringCase(fileName, ".bdc") || caption == "Untitled";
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
    return EndsWithIgnoringCase(path, ".bdc") ? DroppedFile::Project : DroppedFile::DataFile;
}

} // namespace brevol
