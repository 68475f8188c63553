#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"
#include "project/EngineLauncher.h"
#include "project/Project.h"
#include "project/RunPaths.h"
#include "project/RunUi.h"
#include "support/UserInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brevol {

// How far a run went.
enum class RunEnd
{
    CheckNotWritten, // the data check report could not be written
    CheckErrors,     // the check found errors; its report was opened
    InputNotWritten, // the engine input could not be written
    Busy,            // another run of a project of this name uses the program directory
    EngineMissing,   // the program directory holds no engine
    EngineRan        // the engine was started (or could not be) and its files gathered
};

// The outcome of a run. `ok` is false when a file the run must write could
// not be written; `message` then says which, as the user was told.
struct RunOutcome : Result
{
    RunEnd end = RunEnd::EngineRan;
    RunPaths paths;
    std::string reportPath; // the data check's report
    int exitCode = 0;       // the engine's
    bool stopped = false;   // the user stopped the engine
    bool refused = false;   // the engine refused its input (kEngineRefusedInput)
    // The engine's result files where the run left them, in the order
    // ".out" … ".fsc": beside the project, or in the program directory when
    // one could not be copied there.
    std::vector<std::string> resultFiles;
    // The ".out" opened in a viewer; empty when the engine wrote none.
    std::string outputPath;
    // The sheet's rows up to its last row with data, and those of them the
    // engine input left out, as the check's warnings foretold.
    std::int64_t rowsWithData = 0;
    std::int64_t rowsSkipped = 0;
};

// The Run command: checks the project quietly, writes the engine input into
// the program directory, starts the engine there behind the wait window and
// waits for it, then gathers the input and the result files beside the
// project and opens the ".out". In order:
//  1. A project never saved is named Untitled.bdc in the program directory;
//     the paths of the run follow from its name (PlanRunPaths). A project in
//     a folder that is the program directory under another path counts as
//     lying in the program directory. While another run of a project of the
//     same name (from any folder) uses the program directory, the run is
//     refused with a message (RunEnd::Busy): the engine's files are named
//     after the project and would mix.
//  2. The project's old result files are deleted, in the program directory
//     and beside the project, and the viewers showing them closed.
//  3. The data check; with errors its report opens (in place of a viewer of
//     an earlier one) and the run ends.
//  4. The busy pointer shows until the end of the run.
//  5. The engine input is written.
//  6. Without the engine, "Missing Program" says so and the run ends.
//  7. The wait window shows; the engine runs until it ends or the user stops
//     it from the wait window; its exit code is not looked at.
//  8. The wait window closes.
//  9. When the project lies elsewhere, the input and the result files are
//     copied beside it and removed from the program directory (a file whose
//     copy failed stays there, and a message lists which files are where);
//     the ".out" opens in a viewer, after the check's report when that holds
//     warnings, so both are in sight.
// 10. When the engine exited with its refusal status, a message says so.
// Files that cannot be deleted or copied are passed over after the
// questions the file helpers ask. A report or an input that cannot be
// written ends the run with a message. The project itself is not saved.
RunOutcome RunAnalysis(Project& project, const std::string& programDirectory,
                       EngineLauncher& launcher, RunUi& runUi, UserInterface& ui,
                       FileFaults& faults = NoFileFaults());

// The message that refuses a run while another of the same name runs.
std::string BusyRunMessage(const RunPaths& paths);

// The message after the engine refused its input.
std::string RefusedInputMessage(const RunOutcome& outcome);

// The message that names the missing engine.
std::string MissingEngineMessage(const RunPaths& paths);

// What the workbench tells the user once a run has ended, or empty: that a
// check with errors kept the analysis from running (CheckErrorsMessage),
// that the user stopped it (StoppedRunMessage), or that it left sheet rows
// out (SkippedRowsMessage). A failed run has said its own message.
std::string RunEndMessage(const RunOutcome& outcome);

// "The analysis was stopped." and the result files the stopped run left,
// one a line, or that it left none.
std::string StoppedRunMessage(const std::vector<std::string>& resultFiles);

// That `skipped` of the sheet's `rows` rows with data were left out of the
// analysis and that the check report at `reportPath` says why.
std::string SkippedRowsMessage(std::int64_t skipped, std::int64_t rows,
                               const std::string& reportPath);

// That the check found errors, so no analysis ran, and where they are listed.
std::string CheckErrorsMessage(const std::string& reportPath);

} // namespace brevol
