#pragma once

#include "support/FileFaults.h"
#include "support/Result.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace brevol {

// Replaces `path` with `bytes` so that a reader, a crash or a full disk only
// ever sees the old file or the complete new one: the bytes go to a temporary
// file in the same folder, are flushed to disk, then renamed over the target.
// On failure the target is untouched, the temporary file is removed, and the
// message says what went wrong. `faults` fails the Create, Write, Flush or
// Rename step for tests.
Result WriteFileAtomically(const std::string& path, std::string_view bytes,
                           FileFaults& faults = NoFileFaults());

// A fresh name for a temporary file in the same folder as `path`, so that the
// final rename never crosses file systems.
std::string TemporaryPathBeside(const std::string& path);

// Pushes the stream's buffers and the system's cache to the disk; false (with
// errno set) when the disk refused them.
bool FlushFileToDisk(std::FILE* file);

} // namespace brevol
