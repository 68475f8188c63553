#pragma once

#include <string>

namespace brevol {

// What names the per-user settings store, set once at start-up from the
// program folder (ProgramFolder.h): every settings read and write without a
// store of its own goes there.

// The help file (program directory + "Brevol.chm" or its stand-in). Its base
// name names the per-user settings branch.
void SetHelpFile(const std::string& path);
const std::string& HelpFile();

// The executable's name without folder and extension; "Brevol" until set.
void SetProgramName(const std::string& name);
const std::string& ProgramName();

} // namespace brevol
