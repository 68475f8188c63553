/*
 * Finds the folder the workbench runs from. It builds a candidate path from the stored install
 * folder and the executable name, lets the reported module path replace it when that path names
 * the executable, and keeps everything up to the last separator before the file name.
 * StoredProgramFolder supplies the stored folder from the settings file.
 */
#include "support/ProgramDirectory.h"

#include "support/Settings.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace brevol {

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
constexpr const char* kDefaultFolder = "C:\\Brevol";
constexpr const char* kExecutableSuffix = ".EXE";
constexpr char kSeparator = '\\';
#else
constexpr const char* kSeparators = "/";
constexpr const char* kDefaultFolder = "/opt/Brevol";
constexpr const char* kExecutableSuffix = "";
constexpr char kSeparator = '/';
#endif

} // namespace

std::string ProgramDirectoryFrom(const std::string& storedFolder, const std::string& modulePath,
                                 const std::string& executableName)
{
    std::string programPath = storedFolder + kSeparator + executableName + kExecutableSuffix;
    // The module path wins whenever it contains the executable name anywhere, after Lower on both
    // sides. An empty executableName is found in any nonempty path.
    if (!modulePath.empty() && Lower(modulePath).find(Lower(executableName)) != std::string::npos) {
        programPath = modulePath;
    }
    // The file name goes, at least one character of it, up to the separator.
    const std::size_t separator =
        programPath.size() < 2 ? std::string::npos
                               : programPath.find_last_of(kSeparators, programPath.size() - 2);
    // The search starts one character before the end, so a trailing separator is skipped. For
    // example, "/opt/Brevol/Brevol" gives "/opt/Brevol/", and "/opt/x/" gives "/opt/". A path
    // shorter than two characters, or one with no separator, gives an empty string.
    return separator == std::string::npos ? std::string() : programPath.substr(0, separator + 1);
}

std::string StoredProgramFolder()
{
    std::vector<SettingValue> folder;
    ReadIniSetting("FullPath", "Brevol", kDefaultFolder, "HLV.INI", folder, 1,
                   SettingType::WholeText);
    return SettingText(folder[0]);
}

} // namespace brevol
