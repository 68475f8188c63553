#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace brevol {

// Replaces `path` with new content so that a reader, a crash or a full disk
// only ever sees the old file or the complete new one: the bytes go to a
// temporary file in the same folder, are flushed to disk, then renamed over
// the target. A target that is a symbolic link stays one: the file it leads
// to is replaced, through a temporary file in that file's folder. A replaced
// file keeps its permission bits. A target that exists and is not a regular
// file (a device, a pipe, a folder, or a link to one) is refused untouched.
// On failure the target is untouched and the temporary file is removed.
// `faults` fails the Create, Write, Flush or Rename step for tests.

// Writes the new content into the temporary file piece by piece, so that a
// large file never has to exist in memory whole; returns 0, or the error
// number of the write that failed.
using ContentWriter = std::function<int(std::FILE* file)>;

// The step at which a replacement stopped. Each program words the failure
// in its own way from this; WriteFileAtomically below has the workbench's.
enum class ReplaceFault
{
    None,
    NotRegular, // the target exists and is not a regular file
    Create,     // creating the temporary file
    Write,      // writing, flushing or closing it
    Rename,     // renaming it over the target
};

struct ReplaceOutcome
{
    ReplaceFault fault = ReplaceFault::None;
    int error = 0;         // the error number, except for NotRegular
    std::string target;    // the file replaced: `path`, or where its links lead
    std::string temporary; // the temporary file, once created

    bool ok() const { return fault == ReplaceFault::None; }
};

ReplaceOutcome ReplaceFileAtomically(const std::string& path, const ContentWriter& write,
                                     FileFaults& faults = NoFileFaults());
ReplaceOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                     FileFaults& faults = NoFileFaults());

// The same, with the message the workbench shows: "Cannot create a temporary
// file beside <target>: <reason>", "Cannot write <temporary>: <reason>",
// "Cannot replace <target>: <reason>" or "Cannot replace <target>: it is not
// a regular file".
Result WriteFileAtomically(const std::string& path, std::string_view bytes,
                           FileFaults& faults = NoFileFaults());
Result WriteFileAtomically(const std::string& path, const ContentWriter& write,
                           FileFaults& faults = NoFileFaults());

// A temporary file created for replacing a target.
struct TemporaryFile
{
    std::FILE* file = nullptr; // open for writing
    std::string path;
};

// The file a save to `path` replaces: `path` itself, or for a symbolic link
// the file the link leads to (which need not exist yet).
std::string ReplacementTarget(const std::string& path);

// Creates a new temporary file beside `target` (the result of
// ReplacementTarget), so that the final rename never crosses file systems.
// Its name is unpredictable and it is created exclusively, so nothing planted
// at a name, a link least of all, is ever opened. It has the target's
// permission bits, or those of a new file when there is no target yet.
// Temporary files of this kind whose writing process is gone (a crash, a
// kill) are removed first. The error number on failure, else 0.
int CreateTemporaryBeside(const std::string& target, TemporaryFile& temporary);

// Creates a new, empty file named `stem`, six unpredictable characters and
// `suffix`, exclusively (nothing that exists at a name, a link least of all,
// is opened); its path, or "" with errno set when it cannot be created.
std::string CreateUniqueFile(const std::string& stem, const std::string& suffix);

// Pushes the stream's buffers and the system's cache to the disk; false (with
// errno set) when the disk refused them.
bool FlushFileToDisk(std::FILE* file);

} // namespace brevol
