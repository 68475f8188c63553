#pragma once

#include <istream>
#include <string>

namespace brevol {

class Prompt;

// File operations for the rest of the workbench. Paths use the native
// separator. The guarded operations never throw; they ask the user through a
// Prompt (the one given, else DefaultPrompt() from UiHooks.h) whether to retry.

// True for an ordinary file (not a folder). An I/O fault asks Retry/Cancel.
bool FileExists(const std::string& path, Prompt* prompt = nullptr);

// Deletes the file when it exists. A fault is retried silently up to three
// times where that can help, then the user chooses Retry or Cancel.
void DeleteFileIfExists(const std::string& path, Prompt* prompt = nullptr);

// Copies source over destination when the source exists: the bytes go to a
// temporary file beside the destination which is then renamed into place, so
// a failed copy never leaves a truncated destination. True when the source is
// missing or the copy succeeded; false when the user cancelled after a fault.
bool CopyFileIfExists(const std::string& source, const std::string& destination,
                      Prompt* prompt = nullptr);

// The part after the last separator, trimmed of blanks; empty for a path
// ending in a separator; the path itself when it has no separator.
std::string FileNamePart(const std::string& path);

// The path without the extension of its file-name part.
std::string StripExtension(const std::string& path);

// The path as handed to another program; short 8.3 names exist only on
// Windows, elsewhere the path itself.
std::string ShortPathOf(const std::string& path);

// Creates a new, empty file with a unique name in the temporary folder, named
// after the first three characters of `prefix`. Empty when that fails.
std::string TempFileName(const std::string& prefix);

// True when both text files hold the same lines (line endings aside), or when
// neither exists. Case is ignored unless `exact`.
bool SameFileContents(const std::string& first, const std::string& second, bool exact);

// Reads one line ended by LF, CR or CR LF and returns it without its end.
// `sawCrLf` turns true once a CR LF pair was met. False at the end of the
// input with nothing read.
bool ReadLineAnyEnding(std::istream& in, std::string& line, bool& sawCrLf);

// Test seam: makes the next `times` attempts of `step` fail with the error
// number `errorNumber` (an errno value), as a read-only folder, a full disk or
// a file in use would. times < 0 means every attempt until cleared.
enum class FileStep
{
    Exists,  // the existence test
    Delete,  // removing the file
    Copy,    // writing the copy beside the destination
    Replace, // renaming the copy over the destination
};
void InjectFileFault(FileStep step, int errorNumber, int times = -1);
void ClearFileFaults();

} // namespace brevol
