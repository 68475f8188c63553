#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pattern {

// Reads a whole input file. Only a regular file is read: a device such as
// /dev/zero (or a link to one) never ends and a pipe without a writer never
// answers, so both are refused at once, as is a file larger than `maxBytes`.
// False with the reason ("the file does not exist", "it is a folder", "it is
// not a regular file", "it is larger than …", the system's) otherwise.
bool ReadSourceFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& bytes,
                    std::string& reason);

} // namespace pattern
