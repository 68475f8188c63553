/*
 * Turns the shared regular-file reader's outcome into a success flag and, on failure, a reason
 * worded for the pattern program's messages; on success the file's bytes are left in the caller's
 * string.
 */
#include "pattern/SourceFile.h"

#include "fileio/RegularFile.h"

#include <cstring>

namespace pattern {

bool ReadSourceFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& bytes,
                    std::string& reason)
{
    const brevol::FileReadOutcome read = brevol::ReadRegular(path, maxBytes, bytes);
    switch (read.fault) {
    case brevol::ReadFault::None:
        return true;
    case brevol::ReadFault::Missing:
        reason = "the file does not exist";
        break;
    case brevol::ReadFault::Folder:
        reason = "it is a folder";
        break;
    case brevol::ReadFault::NotRegular:
        reason = "it is not a regular file";
        break;
    case brevol::ReadFault::TooLarge:
        // Shifting by 20 gives whole mebibytes, rounded down: a limit of 3 MiB plus 100 bytes is
        // reported as "3 MiB".
        reason = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
        break;
    case brevol::ReadFault::NoMemory:
        reason = "it is too large for the memory available";
        break;
    case brevol::ReadFault::CannotOpen:
    case brevol::ReadFault::CannotRead:
        // Open and read failures both report the system's text for the error number the reader
        // saved.
        reason = std::strerror(read.error);
        break;
    }
    return false;
}

} // namespace pattern
