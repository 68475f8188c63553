#pragma once

#include <string>
#include <string_view>

namespace brevol {

// The rules of the project-file commands of the data window and the main
// frame that do not need a window to decide.

// The Save command runs Save As instead when the project's file name does
// not end in ".bdc" (any case), its caption is exactly "Untitled", or the
// name was only made from an imported data file's: a project of that name
// may already lie beside the data, and only Save As asks before replacing it.
bool SaveNeedsSaveAs(std::string_view fileName, std::string_view caption, bool namedAfterImport);

// Save As offers the file-name part of the project's file name without its
// extension ("survey" for /data/survey.bdc; empty for a new project).
std::string SaveAsDefaultName(const std::string& fileName);

// The question asked when a modified data window is about to close (Yes,
// No, Cancel; question icon), its final space included.
std::string CloseQuestion(std::string_view caption);
inline constexpr const char* kCloseQuestionTitle = "Brevol - Data and Configuration";

// What a file dropped on the main frame is: a project file (".bdc", any
// case), which opens as the Open command opens it, or a data file to import.
enum class DroppedFile
{
    Project,
    DataFile
};
DroppedFile KindOfDroppedFile(std::string_view path);

} // namespace brevol
