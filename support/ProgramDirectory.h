#pragma once

#include <string>

namespace brevol {

// Where the workbench's own files live: the folder of the running executable,
// with its trailing separator. `modulePath` is the executable's full path as
// the system reports it; when that is empty or does not name `executableName`
// (any case), the folder installed in the settings file ("HLV.INI", key
// "FullPath" / "Brevol") stands in. Empty when neither gives a folder.
std::string ProgramDirectoryFrom(const std::string& storedFolder, const std::string& modulePath,
                                 const std::string& executableName);

// The folder the settings file names, or the default install folder.
std::string StoredProgramFolder();

} // namespace brevol
