#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"
#include "project/Project.h"
#include "project/ProjectFileProgress.h"
#include "support/Prompt.h"

#include <string>
#include <string_view>

namespace brevol {

// The project file (".bdc"): a JSON document laid out in docs/project-file.md.
// It holds every cell, the type and label rows and the two attributes of
// every column including the row-header column 0, into which the model
// settings are packed.

// The version stamped into files written by this program, shown as 1.0.0.
inline constexpr int kProjectFileVersion = 100;

// A version number in dotted form: every digit but the last followed by ".".
std::string DottedVersion(int version);

// The warning shown when a file was written by a newer version.
std::string NewerVersionWarning(int version);
inline constexpr const char* kNewerVersionTitle = "File Format Warning";

// Packs the settings into the attributes and writes the file atomically: a
// failed save leaves any old file intact and says why. The bytes go out
// through a buffer of bounded size, never as a whole in memory. An empty `nfac` is set
// to "1" first, as the packing needs a number. Does not change fileName or
// `modified`; the Save commands do.
Result SaveProject(Project& project, const std::string& path, FileFaults& faults = NoFileFaults());

// The outcome of opening a project file: besides success or the reason of a
// failure, the warning about a file from a newer version (empty otherwise).
struct OpenedProject : Result
{
    std::string warning;
    bool cancelled = false; // the reading was cancelled through its progress
};

// Reads a project file into `project`, which is replaced only on success:
// SetFileName(path), settings unpacked, sheet trimmed to its data, formats
// applied, `modified` false. A file from a newer version is still loaded; its
// warning goes to `prompt` (exclamation icon, OK button) and into the result.
// A missing, truncated, corrupt or foreign file fails with a message naming
// the file and leaves `project` untouched. The file is read in pieces, told to
// `progress`, whose Cancel fails the opening the same way (with `cancelled`).
OpenedProject OpenProjectFile(const std::string& path, Project& project, Prompt& prompt,
                              ProjectFileProgress& progress = NoProjectFileProgress());

// The bytes SaveProject writes (after the same packing).
std::string SerializeProject(Project& project);

// The outcome of reading a project file's bytes: the file's version stamp.
struct ParsedProject : Result
{
    int version = 0;
};

// Reads the bytes of a project file into `project` as OpenProjectFile does,
// without touching fileName or showing anything. On any fault it fails and
// leaves `project` untouched.
ParsedProject ParseProject(std::string_view bytes, Project& project);

} // namespace brevol
