#pragma once

#include "fileio/FileFaults.h"
#include "support/UserInterface.h"

#include <istream>
#include <string>
#include <string_view>

namespace brevol {

// File operations for the rest of the workbench. Paths use the native
// separator. The guarded operations never throw; they ask the user through
// `ui` whether to retry, and let its pending events run after each success.
// `faults` makes their steps fail for tests.

// True for an ordinary file (not a folder). An I/O fault asks Retry/Cancel.
bool FileExists(const std::string& path, UserInterface& ui, FileFaults& faults = NoFileFaults());

// Deletes the file when it exists. A fault is retried silently up to three
// times where that can help, then the user chooses Retry or Cancel.
void DeleteFileIfExists(const std::string& path, UserInterface& ui,
                        FileFaults& faults = NoFileFaults());

// Copies source over destination when the source exists: the bytes go to a
// temporary file beside the destination which is then renamed into place, so
// a failed copy never leaves a truncated destination. True when the source is
// missing or the copy succeeded; false when the user cancelled after a fault.
bool CopyFileIfExists(const std::string& source, const std::string& destination, UserInterface& ui,
                      FileFaults& faults = NoFileFaults());

// The part after the last separator, trimmed of blanks; empty for a path
// ending in a separator; the path itself when it has no separator.
std::string FileNamePart(const std::string& path);

// The path without the extension of its file-name part (what follows the
// last "." after the last separator).
std::string StripExtension(const std::string& path);

// The path with the extension of its file-name part replaced by `extension`
// (".err"), or `extension` appended when it has none.
std::string ReplaceExtension(std::string_view path, std::string_view extension);

// A folder path that ends with exactly the separator it needs ("" stays "").
std::string WithTrailingSeparator(std::string_view folder);

// The path as handed to another program; short 8.3 names exist only on
// Windows, elsewhere the path itself.
std::string ShortPathOf(const std::string& path);

// Creates a new, empty file with a unique name in the temporary folder, named
// after the first three characters of `prefix`. Empty when that fails.
std::string TempFileName(const std::string& prefix);

// True when both text files hold the same lines (line endings aside), or when
// neither exists. Case is ignored unless `exact`.
bool SameFileContents(const std::string& first, const std::string& second, bool exact,
                      UserInterface& ui);

// Reads one line ended by LF, CR or CR LF and returns it without its end.
// `sawCrLf` turns true once a CR LF pair was met. False at the end of the
// input with nothing read.
bool ReadLineAnyEnding(std::istream& in, std::string& line, bool& sawCrLf);

} // namespace brevol
