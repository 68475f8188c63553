#pragma once

#include "project/Project.h"

#include <string>

namespace brevol {

// What a command does with a project: check its data (the report), write
// the engine input (the report and the input), or run the analysis (those and
// the engine's result files, in the program directory and beside the
// project).
enum class OutputStep
{
    Check,
    Input,
    Run
};

// The first file that `step` would write or remove and that is `source`
// itself on disk (the same device and file number, so a link or another
// spelling of the path is caught too); empty when there is none. A project
// without a file name counts as the program directory's Untitled.bdc, as the
// commands name it.
std::string OutputOverSource(const Project& project, const std::string& programDirectory,
                             OutputStep step, const std::string& source);

// The message for a command refused because `output` is its `source`.
std::string OutputOverSourceMessage(const std::string& output, const std::string& source);

} // namespace brevol
