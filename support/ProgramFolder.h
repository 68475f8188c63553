#pragma once

#include <string>

namespace brevol {

// Where the running workbench's own files are, found once at start-up and
// handed to whatever needs them (the engine, the help pages, the guide, a
// second instance) as a value.
struct ProgramFolder
{
    std::string directory;  // with its trailing separator
    std::string executable; // the program's file name without extension
    std::string helpFile;   // the help contents page; its base name names the settings store
};

// The program folder of the executable at `modulePath` (its full path as the
// system reports it; see ProgramDirectoryFrom for when the installed folder
// stands in): its help contents page is "help/Brevol.html" there.
ProgramFolder ProgramFolderOf(const std::string& modulePath);

} // namespace brevol
