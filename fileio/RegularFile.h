#pragma once

#include "fileio/Result.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace brevol {

// Reading a source file safely. Only regular files open: a device such as
// /dev/zero, or a link to one, never ends, and a pipe without a writer never
// answers. The file is opened without blocking and examined through its
// descriptor, so what is checked is what is read, even when the name is
// swapped meanwhile.

// Why a file was not opened or read. Each program words the reason in its
// own way from this; the Result functions below have the workbench's.
enum class ReadFault
{
    None,
    Missing,    // no such file
    Folder,     // it is a folder
    NotRegular, // a device, a pipe, a socket
    CannotOpen, // the system refused to open it (error)
    TooLarge,   // beyond the bound the caller gave
    NoMemory,   // not enough memory to hold it
    CannotRead, // the system failed while reading it (error)
};

struct FileReadOutcome
{
    ReadFault fault = ReadFault::None;
    int error = 0; // the error number for CannotOpen and CannotRead

    bool ok() const { return fault == ReadFault::None; }
};

// Opens `path` for reading; `file` owns the stream on success, `size` is the
// file's size then.
FileReadOutcome OpenRegular(const std::filesystem::path& path, std::FILE*& file,
                            std::uint64_t& size);

// The whole file, refused when it is (or grows while it is read) larger
// than `maxBytes`; `bytes` is left alone on failure.
FileReadOutcome ReadRegular(const std::filesystem::path& path, std::uint64_t maxBytes,
                            std::string& bytes);

// The same with the workbench's wording: the message is the reason alone
// ("no such file", "it is a folder", "not a regular file", "it is larger
// than …", the system's), for the caller to put after the file's name.
Result OpenRegularFile(const std::string& path, std::FILE*& file, std::uint64_t& size);
Result ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes);

// "it is larger than 8 GiB": the reason given for a file beyond a bound.
std::string LargerThanReason(std::uint64_t maxBytes);

// Whether two paths name one file on disk (the same device and file number),
// however they are spelled and whatever links lead to it. False when either
// does not exist or cannot be examined.
bool SameFileOnDisk(const std::string& first, const std::string& second);

} // namespace brevol
