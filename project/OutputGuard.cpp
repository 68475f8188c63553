/*
 * Lists, for a command step, the report, engine input and result paths it would write, and returns
 * the first of them that is the source file itself on disk. The report is listed for every step;
 * Input adds the engine input, and Run adds that plus the run's input copy, lock file and result
 * files.
 */
#include "project/OutputGuard.h"

#include "fileio/RegularFile.h"
#include "project/DataCheck.h"
#include "project/EngineInput.h"
#include "project/RunPaths.h"
#include "support/FileUtils.h"

#include <vector>

namespace brevol {

std::string OutputOverSource(const Project& project, const std::string& programDirectory,
                             OutputStep step, const std::string& source)
{
    // An unnamed project is resolved to Untitled.bdc in the program directory before any path is
    // derived from it.
    const std::string projectPath = project.fileName.empty()
                                        ? WithTrailingSeparator(programDirectory) + "Untitled.bdc"
                                        : project.fileName;
    std::vector<std::string> outputs{ReportPathFor(projectPath)};
    if (step != OutputStep::Check) {
        // A project holding only the resolved file name, so the engine input path follows from
        // that name even for an unnamed project.
        Project named;
        named.fileName = projectPath;
        outputs.push_back(EngineInputPathFor(named, programDirectory));
    }
    if (step == OutputStep::Run) {
        const RunPaths paths = PlanRunPaths(projectPath, programDirectory);
        outputs.push_back(paths.resultBase + kEngineInputExtension);
        outputs.push_back(paths.engineBase + kRunLockExtension);
        for (const char* extension : kResultExtensions) {
            outputs.push_back(paths.engineBase + extension);
            outputs.push_back(paths.resultBase + extension);
        }
    }
    // Paths are compared in list order, so the report wins when several would hit the source.
    for (const std::string& output : outputs) {
        if (SameFileOnDisk(output, source)) {
            return output;
        }
    }
    return {};
}

std::string OutputOverSourceMessage(const std::string& output, const std::string& source)
{
    return output + " would replace " + source + ", the file the data are read from.";
}

} // namespace brevol
