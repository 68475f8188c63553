/*
 * Builds the ProgramFolder value for one executable path: first the base name without extension,
 * then the folder through ProgramDirectoryFrom, then the help page beneath that folder.
 */
#include "support/ProgramFolder.h"

#include "support/ProgramDirectory.h"

namespace brevol {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
constexpr char kSeparator = '\\';
#else
constexpr const char* kSeparators = "/";
constexpr char kSeparator = '/';
#endif

} // namespace

ProgramFolder ProgramFolderOf(const std::string& modulePath)
{
    ProgramFolder folder;
    const std::size_t slash = modulePath.find_last_of(kSeparators);
    std::string name = slash == std::string::npos ? modulePath : modulePath.substr(slash + 1);
    // The dot > 0 test keeps a leading dot, so ".hidden" stays whole while "Brevol.EXE" becomes
    // "Brevol".
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    folder.executable = name.empty() ? std::string("Brevol") : name;
    folder.directory = ProgramDirectoryFrom(StoredProgramFolder(), modulePath, folder.executable);
    // The help pages stand in for the compiled help file.
    folder.helpFile = folder.directory + "help" + kSeparator + "Brevol.html";
    return folder;
}

} // namespace brevol
