#pragma once

#include <string>

namespace brevol {

// Facts about the running program that start-up sets once and the core reads.

// The folder of the running executable, with its trailing separator.
void SetProgramDirectory(const std::string& folder);
const std::string& ProgramDirectory();

// The help file (program directory + "Brevol.chm" or its stand-in). Its base
// name names the per-user settings branch.
void SetHelpFile(const std::string& path);
const std::string& HelpFile();

// The executable's name without folder and extension; "Brevol" until set.
void SetProgramName(const std::string& name);
const std::string& ProgramName();

} // namespace brevol
