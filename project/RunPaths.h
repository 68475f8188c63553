#pragma once

#include <array>
#include <string>

namespace brevol {

// The statistical engine's file in the program directory. Messages name it
// without its extension: BREVOL.
#ifdef _WIN32
inline constexpr const char* kEngineFileName = "BREVOL.EXE";
#else
inline constexpr const char* kEngineFileName = "BREVOL";
#endif

// The engine's input, written before it starts.
inline constexpr const char* kEngineInputExtension = ".brv";

// Held beside the engine's files while a run uses them.
inline constexpr const char* kRunLockExtension = ".lock";

// The engine's result files in the order a run handles them; ".out" is the
// main output, the one a run opens.
inline constexpr std::array<const char*, 6> kResultExtensions = {".out", ".prm", ".sum",
                                                                 ".pri", ".tab", ".fsc"};

// Where the files of one run are, worked out from the project's path and the
// program directory alone.
struct RunPaths
{
    std::string projectPath;
    // The project's path without extension, in the form handed to other
    // programs: where the run gathers its files.
    std::string resultBase;
    // The project's name without extension in the program directory, where
    // the engine reads its input and writes its results.
    std::string engineBase;
    // The program directory's engine.
    std::string engineExecutable;
    // The engine input's path without extension, in the form handed to other
    // programs: the engine's one argument.
    std::string engineArgument;
    // Whether the files are gathered beside the project: false when it lies in
    // the program directory (a project never saved lies there as Untitled.bdc).
    bool basesDiffer = false;
};

// The paths of a run. Where the platform has short names the short forms
// are taken of the files that exist (a project never saved, or an input not
// yet written, keeps its own path); elsewhere a path is its own short form.
// The bases differ when the engine argument and the result base are
// different texts (SamePathText).
RunPaths PlanRunPaths(const std::string& projectPath, const std::string& programDirectory);

// The engine's command line: its executable and its one argument, each quoted
// where it needs to be (a folder with a blank in its name).
std::string EngineCommandLine(const RunPaths& paths);

// Whether two paths are the same text as the platform's file names compare:
// without regard to case on Windows, exactly elsewhere.
bool SamePathText(const std::string& a, const std::string& b);

// Whether two existing folders are one folder that the file system reaches
// by two paths (a symbolic link, a differently written path, a volume that
// ignores case). False when either cannot be examined.
bool SameFolderOnDisk(const std::string& a, const std::string& b);

} // namespace brevol
