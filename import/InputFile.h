#pragma once

#include "fileio/Result.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace brevol {

// A file opened for reading bytes at any 64-bit position. Only regular files
// open: a device such as /dev/zero or a pipe without a writer would never end
// or never answer, and no data file is one.
class InputFile
{
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;

    // The message names the file and says why it cannot be read.
    Result open(const std::string& path);
    void close();

    // The size in bytes when the file was opened.
    std::uint64_t size() const { return m_size; }

    // Reads up to `count` bytes at `offset` (0-based); the number read, less
    // at the end of the file, 0 on a fault (see failed()).
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t count);

    // True once a read failed for another reason than the end of the file.
    bool failed() const { return m_failed; }

    const std::string& path() const { return m_path; }

private:
    std::FILE* m_file = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0; // where the stream stands, to spare seeks
    bool m_failed = false;
    std::string m_path;
};

// The size of a regular file; nothing for a missing file, a folder, a device
// or a pipe.
bool RegularFileSize(const std::string& path, std::uint64_t& size);

} // namespace brevol
