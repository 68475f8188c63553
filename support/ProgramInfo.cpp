/*
 * Keeps the help file path and the program name in function-local statics. These are built on
 * first call, so they are ready even when used during other static initialisation.
 */
#include "support/ProgramInfo.h"

namespace brevol {

namespace {

std::string& StoredHelpFile()
{
    static std::string path;
    return path;
}

std::string& StoredProgramName()
{
    static std::string name = "Brevol";
    return name;
}

} // namespace

void SetHelpFile(const std::string& path)
{
    StoredHelpFile() = path;
}

const std::string& HelpFile()
{
    return StoredHelpFile();
}

void SetProgramName(const std::string& name)
{
    StoredProgramName() = name;
}

const std::string& ProgramName()
{
    return StoredProgramName();
}

} // namespace brevol
