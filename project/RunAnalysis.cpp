#include "project/RunAnalysis.h"

#include "project/DataCheck.h"
#include "project/EngineInput.h"
#include "project/OutputGuard.h"
#include "project/ProjectOperations.h"
#include "support/BusyPointer.h"
#include "support/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

namespace brevol {

namespace {

// The paths of the run. When the project's folder is the program directory
// reached by another path, the results already lie beside the project:
// copying them onto themselves and then deleting the "engine's" copies would
// delete the results.
RunPaths SettledPaths(const std::string& projectPath, const std::string& programDirectory)
{
    RunPaths paths = PlanRunPaths(projectPath, programDirectory);
    if (paths.basesDiffer) {
        const std::string projectFolder =
            std::filesystem::path(paths.resultBase).parent_path().string();
        if (SameFolderOnDisk(projectFolder, programDirectory) &&
            FileNamePart(paths.resultBase) == FileNamePart(paths.engineBase)) {
            paths.basesDiffer = false;
        }
    }
    return paths;
}

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

RunOutcome Failed(RunOutcome outcome, RunEnd end, const std::string& message, UserInterface& ui)
{
    ui.ask(message, "", PromptIcon::Exclamation, PromptButtons::Ok);
    outcome.ok = false;
    outcome.message = message;
    outcome.end = end;
    return outcome;
}

} // namespace

std::string MissingEngineMessage(const RunPaths& paths)
{
    return "The statistical module " + StripExtension(FileNamePart(paths.engineExecutable)) +
           " is missing from the program directory, the analysis cannot run.";
}

std::string RunEndMessage(const RunOutcome& outcome)
{
    if (!outcome.ok) {
        return {};
    }
    if (outcome.end == RunEnd::CheckErrors) {
        return CheckErrorsMessage(outcome.reportPath);
    }
    if (outcome.end != RunEnd::EngineRan) {
        return {};
    }
    if (outcome.stopped) {
        return StoppedRunMessage(outcome.resultFiles);
    }
    if (outcome.rowsSkipped > 0) {
        return SkippedRowsMessage(outcome.rowsSkipped, outcome.rowsWithData, outcome.reportPath);
    }
    return {};
}

std::string StoppedRunMessage(const std::vector<std::string>& resultFiles)
{
    std::string message = "The analysis was stopped.";
    if (resultFiles.empty()) {
        return message + "\n\nIt left no result files.";
    }
    message += "\n\nIt left these result files:";
    for (const std::string& path : resultFiles) {
        message += "\n" + path;
    }
    return message;
}

std::string SkippedRowsMessage(std::int64_t skipped, std::int64_t rows,
                               const std::string& reportPath)
{
    return std::to_string(skipped) + " of the " + std::to_string(rows) + " sheet" +
           (rows == 1 ? " row" : " rows") + " with data " + (skipped == 1 ? "was" : "were") +
           " left out of the analysis.\n\nThe warnings of the data check in " + reportPath +
           " say why.";
}

std::string CheckErrorsMessage(const std::string& reportPath)
{
    return "The data check found errors, so no analysis ran.\n\nThey are listed in " + reportPath +
           ".";
}

RunOutcome RunAnalysis(Project& project, const std::string& programDirectory,
                       EngineLauncher& launcher, RunUi& runUi, UserInterface& ui,
                       FileFaults& faults)
{
    RunOutcome outcome;
    if (project.fileName.empty()) {
        SetFileName(project, WithTrailingSeparator(programDirectory) + "Untitled.bdc");
    }
    outcome.paths = SettledPaths(project.fileName, programDirectory);
    // The run removes and writes files named after the project; none may be
    // the project file itself.
    if (const std::string output =
            OutputOverSource(project, programDirectory, OutputStep::Run, project.fileName);
        !output.empty()) {
        return Failed(std::move(outcome), RunEnd::CheckNotWritten,
                      OutputOverSourceMessage(output, project.fileName), ui);
    }

    // Old results: a viewer may show either copy, the one beside the project
    // or, after a copy that failed, the engine's own.
    for (const char* extension : kResultExtensions) {
        const RunPaths& paths = outcome.paths;
        DeleteFileIfExists(paths.engineBase + extension, ui, faults);
        DeleteFileIfExists(paths.resultBase + extension, ui, faults);
        runUi.closeViewers(paths.resultBase + extension);
        if (paths.basesDiffer) {
            runUi.closeViewers(paths.engineBase + extension);
        }
    }

    const DataCheckResult check = CheckData(project, programDirectory, false, ui, faults);
    outcome.reportPath = check.reportPath;
    if (!check.ok) {
        return Failed(std::move(outcome), RunEnd::CheckNotWritten, check.message, ui);
    }
    if (!check.passed) {
        // A viewer of an earlier report would show what is no longer true.
        runUi.closeViewers(check.reportPath);
        runUi.openInViewer(check.reportPath);
        outcome.end = RunEnd::CheckErrors;
        return outcome;
    }

    std::optional<BusyPointer> busy(std::in_place, ui);
    const EngineInputResult input =
        WriteEngineInput(project, check.types, programDirectory, faults);
    if (!input.ok) {
        busy.reset();
        return Failed(std::move(outcome), RunEnd::InputNotWritten, input.message, ui);
    }
    outcome.rowsWithData = std::max(project.sheet.lastRowWithData(), 0);
    outcome.rowsSkipped = std::max<std::int64_t>(outcome.rowsWithData - input.rowsWritten, 0);
    // Short forms exist only for files that exist: the input's now does.
    outcome.paths = SettledPaths(project.fileName, programDirectory);
    const RunPaths& paths = outcome.paths;

    if (!FileExists(paths.engineExecutable, ui, faults)) {
        busy.reset();
        ui.ask(MissingEngineMessage(paths), "Missing Program", PromptIcon::Critical,
               PromptButtons::Ok);
        outcome.end = RunEnd::EngineMissing;
        return outcome;
    }

    StopRequest stop;
    runUi.showWaitWindow(stop);
    outcome.exitCode = launcher.run(EngineCommandLine(paths), ui, stop);
    outcome.stopped = stop.requested();
    runUi.closeWaitWindow();

    // A file whose copy failed stays where the engine left it rather than
    // being deleted as if it had been copied.
    std::map<std::string, bool> copied;
    if (paths.basesDiffer) {
        copied[kEngineInputExtension] =
            CopyFileIfExists(paths.engineBase + kEngineInputExtension,
                             paths.resultBase + kEngineInputExtension, ui, faults);
        for (const char* extension : kResultExtensions) {
            copied[extension] = CopyFileIfExists(paths.engineBase + extension,
                                                 paths.resultBase + extension, ui, faults);
        }
    }
    const auto gathered = [&](const std::string& extension) {
        return !paths.basesDiffer || copied[extension];
    };
    // The warnings say which rows the results leave out and why; the
    // output opens after them, in front.
    if (check.warningCount > 0 && !outcome.stopped) {
        runUi.closeViewers(check.reportPath);
        runUi.openInViewer(check.reportPath);
    }
    for (const char* extension : kResultExtensions) {
        const std::string where =
            (gathered(extension) ? paths.resultBase : paths.engineBase) + extension;
        if (std::string(extension) == ".out" && IsFile(where)) {
            runUi.openInViewer(where);
            outcome.outputPath = where;
        }
        if (paths.basesDiffer && gathered(extension)) {
            DeleteFileIfExists(paths.engineBase + extension, ui, faults);
        }
        if (IsFile(where)) {
            outcome.resultFiles.push_back(where);
        }
    }
    if (paths.basesDiffer && gathered(kEngineInputExtension)) {
        DeleteFileIfExists(paths.engineBase + kEngineInputExtension, ui, faults);
    }
    return outcome;
}

} // namespace brevol
