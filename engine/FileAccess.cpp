/*
 * Implements DiskFiles by delegating to the fileio library and turning its fault codes into the
 * short reasons the engine places after "cannot be read:" or "cannot be written:". Read caps the
 * file size at kMaxInputBytes, and Remove ignores every error.
 */
#include "engine/FileAccess.h"

#include "fileio/AtomicFile.h"
#include "fileio/RegularFile.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// No input comes near this: a million rows of a hundred columns are about
// a gigabyte.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t(8) << 30;

std::string ReadReason(const brevol::FileReadOutcome& read)
{
    // ReadFault::None, and any value not listed, yield an empty reason.
    switch (read.fault) {
    case brevol::ReadFault::None:
        break;
    case brevol::ReadFault::Missing:
        return "it does not exist";
    case brevol::ReadFault::Folder:
    case brevol::ReadFault::NotRegular:
        return "it is not a file";
    case brevol::ReadFault::CannotOpen:
        // Only CannotOpen reports the system error text.
        return std::strerror(read.error);
    case brevol::ReadFault::TooLarge:
        // kMaxInputBytes >> 30 is 8, so this reads "it is larger than 8 GiB".
        return "it is larger than " + std::to_string(kMaxInputBytes >> 30) + " GiB";
    case brevol::ReadFault::NoMemory:
        return "it is too large for the memory available";
    case brevol::ReadFault::CannotRead:
        return "reading it failed";
    }
    return {};
}

} // namespace

bool DiskFiles::Read(const std::string& path, std::string& bytes, std::string& reason)
{
    const brevol::FileReadOutcome read = brevol::ReadRegular(path, kMaxInputBytes, bytes);
    // reason is set on success too, to an empty string.
    reason = ReadReason(read);
    return read.ok();
}

bool DiskFiles::Replace(const std::string& path, const std::string& bytes, std::string& reason)
{
    const brevol::ReplaceOutcome replaced = brevol::ReplaceFileAtomically(path, bytes);
    if (replaced.ok()) {
        return true;
    }
    // Faults other than NotRegular are described by the system error code's message.
    reason = replaced.fault == brevol::ReplaceFault::NotRegular
                 ? "it is not a regular file"
                 : std::generic_category().message(replaced.error);
    return false;
}

void DiskFiles::Remove(const std::string& path)
{
    // Errors such as a missing file or a refused removal are dropped, and the file simply stays.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace engine
