#pragma once

#include "project/Project.h"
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
// failed save leaves any old file intact and returns false with `error`
// saying why. An empty `nfac` is set to "1" first, as the packing needs a
// number. Does not change fileName or `modified`; the Save commands do.
bool SaveProject(Project& project, const std::string& path, std::string* error = nullptr);

// Reads a project file into `project`, which is replaced only on success:
// SetFileName(path), settings unpacked, sheet trimmed to its data, formats
// applied, `modified` false. A file from a newer version is still loaded; its
// warning goes to `prompt` (exclamation icon, OK button) when one is given and
// to `warning` when given. A missing, truncated, corrupt or foreign file
// returns false with `error` saying why and leaves `project` untouched.
bool OpenProjectFile(const std::string& path, Project& project, Prompt* prompt = nullptr,
                     std::string* error = nullptr, std::string* warning = nullptr);

// The bytes SaveProject writes (after the same packing).
std::string SerializeProject(Project& project);

// Reads the bytes of a project file into `project` as OpenProjectFile does,
// without touching fileName or showing anything; `version` gets the file's
// version stamp. Returns false (and leaves `project` untouched) on any fault.
bool ParseProject(std::string_view bytes, Project& project, int& version,
                  std::string* error = nullptr);

// The row-number column's width in characters after opening: the digits of
// rowCount plus two, at least 4 (the length of "Type").
int RowNumberColumnWidth(int rowCount);

} // namespace brevol
