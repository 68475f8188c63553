#include "project/RunAnalysis.h"

#include "project/DataCheck.h"
#include "project/EngineInput.h"
#include "project/EngineLimits.h"
#include "project/OutputGuard.h"
#include "project/ProjectOperations.h"
#include "support/BusyPointer.h"
#include "support/FileLock.h"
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

std::string Listed(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths) {
        text += (text.empty() ? "" : ", ") + path;
    }
    return text.empty() ? "none" : text;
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

std::string BusyRunMessage(const RunPaths& paths)
{
    return "Another analysis of " + FileNamePart(paths.engineBase) +
           " is running in the program directory. Please run this one when it has ended.";
}

std::string RefusedInputMessage(const RunOutcome& outcome)
{
    return "The statistical module could not analyse the data" +
           (outcome.outputPath.empty() ? std::string(".")
                                       : "; " + outcome.outputPath + " says why.");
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

    // Two runs of projects of one name (from two folders, two windows, two
    // batch runs) would share the engine's files in the program directory
    // and gather each other's results; the second is refused while the
    // first runs. A lock that cannot be made at all (a read-only program
    // directory) leaves the run to fail where it writes.
    const FileLock lock(outcome.paths.engineBase + kRunLockExtension);
    if (lock.state() == FileLock::State::Busy) {
        const std::string message = BusyRunMessage(outcome.paths);
        return Failed(std::move(outcome), RunEnd::Busy, message, ui);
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
    std::vector<std::string> beside;
    std::vector<std::string> left; // copies that failed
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
            (gathered(extension) ? beside : left).push_back(where);
        }
    }
    if (paths.basesDiffer && gathered(kEngineInputExtension)) {
        DeleteFileIfExists(paths.engineBase + kEngineInputExtension, ui, faults);
    }

    if (paths.basesDiffer) {
        if (!gathered(kEngineInputExtension) && IsFile(paths.engineBase + kEngineInputExtension)) {
            left.push_back(paths.engineBase + kEngineInputExtension);
        }
        if (!left.empty()) {
            const std::string message =
                "Some files of the run could not be copied beside the project and remain in "
                "the program directory: " +
                Listed(left) + ". Beside the project: " + Listed(beside) + ".";
            ui.ask(message, "", PromptIcon::Exclamation, PromptButtons::Ok);
            outcome.ok = false;
            outcome.message = message;
        }
    }
    if (!outcome.stopped && outcome.exitCode == kEngineRefusedInput) {
        outcome.refused = true;
        ui.ask(RefusedInputMessage(outcome), "", PromptIcon::Exclamation, PromptButtons::Ok);
    }
    return outcome;
}

} // namespace brevol
