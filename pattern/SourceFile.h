#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace pattern {

// Reads a whole input file through the shared regular-file reader
// (fileio/RegularFile.h): a device, a pipe or a file larger than `maxBytes`
// is refused at once. False with the pattern program's wording of the reason
// ("the file does not exist", "it is a folder", "it is not a regular file",
// "it is larger than …", the system's) otherwise.
bool ReadSourceFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& bytes,
                    std::string& reason);

} // namespace pattern
