#pragma once

#include "support/Result.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace brevol {

// Reading a source file safely. Only regular files open: a device such as
// /dev/zero, or a link to one, never ends, and a pipe without a writer never
// answers. The file is opened without blocking and examined through its
// descriptor, so what is checked is what is read, even when the name is
// swapped meanwhile. On failure the message is the reason alone ("no such
// file", "it is a folder", "not a regular file", "it is larger than …"), for
// the caller to put after the file's name.

// Opens `path` for reading; `file` owns the stream on success, `size` is the
// file's size then.
Result OpenRegularFile(const std::string& path, std::FILE*& file, std::uint64_t& size);

// The whole file, refused when it is larger than `maxBytes`.
Result ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes);

// "it is larger than 8 GiB": the reason given for a file beyond a bound.
std::string LargerThanReason(std::uint64_t maxBytes);

// Whether two paths name one file on disk (the same device and file number),
// however they are spelled and whatever links lead to it. False when either
// does not exist or cannot be examined.
bool SameFileOnDisk(const std::string& first, const std::string& second);

} // namespace brevol
