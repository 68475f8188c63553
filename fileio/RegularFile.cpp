/*
 * Opens and reads files only when they are regular files, otherwise reporting the reason as a
 * ReadFault. OpenRegular checks the type on the open descriptor on POSIX and by name before
 * opening on Windows. ReadRegular builds on it to read a whole file within a byte bound, and the
 * Result functions reword either outcome as a short reason. SameFileOnDisk compares two paths by
 * device and file number.
 */
#include "fileio/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brevol {

namespace {

FileReadOutcome Fault(ReadFault fault, int error = 0)
{
    return {fault, error};
}

FileReadOutcome OpenFault(int error)
{
    // A missing file is its own fault, worded without the system's text; other open errors keep
    // their number.
    return error == ENOENT ? Fault(ReadFault::Missing) : Fault(ReadFault::CannotOpen, error);
}

Result WorkbenchWording(const FileReadOutcome& outcome, std::uint64_t maxBytes)
{
    switch (outcome.fault) {
    case ReadFault::None:
        break;
    case ReadFault::Missing:
        return Result::Failure("no such file");
    case ReadFault::Folder:
        return Result::Failure("it is a folder");
    case ReadFault::NotRegular:
        return Result::Failure("not a regular file");
    case ReadFault::TooLarge:
        // maxBytes serves only this case; OpenRegularFile passes 0, as opening alone never yields
        // TooLarge.
        return Result::Failure(LargerThanReason(maxBytes));
    case ReadFault::NoMemory:
        return Result::Failure("it is too large for the memory available");
    case ReadFault::CannotOpen:
    case ReadFault::CannotRead:
        return Result::Failure(std::strerror(outcome.error));
    }
    return Result::Success();
}

} // namespace

std::string LargerThanReason(std::uint64_t maxBytes)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
    // The largest whole unit is named: 8589934592 gives "8 GiB", 1536 MiB gives "1536 MiB", 1000
    // gives "1000 bytes".
    if (maxBytes >= kGiB && maxBytes % kGiB == 0) {
        return "it is larger than " + std::to_string(maxBytes / kGiB) + " GiB";
    }
    if (maxBytes >= kMiB && maxBytes % kMiB == 0) {
        return "it is larger than " + std::to_string(maxBytes / kMiB) + " MiB";
    }
    return "it is larger than " + std::to_string(maxBytes) + " bytes";
}

FileReadOutcome OpenRegular(const std::filesystem::path& path, std::FILE*& file,
                            std::uint64_t& size)
{
    file = nullptr;
#ifdef _WIN32
    struct _stat64 status;
    // On Windows the type is checked by name before the file is opened.
    if (_wstat64(path.c_str(), &status) != 0) {
        return OpenFault(errno);
    }
    if ((status.st_mode & _S_IFDIR) != 0) {
        return Fault(ReadFault::Folder);
    }
    if ((status.st_mode & _S_IFREG) == 0) {
        return Fault(ReadFault::NotRegular);
    }
    file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return OpenFault(errno);
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return {};
#else
    // Without O_NONBLOCK, opening a pipe that has no writer would wait forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return OpenFault(errno);
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return OpenFault(code);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Fault(S_ISDIR(status.st_mode) ? ReadFault::Folder : ReadFault::NotRegular);
    }
    // Non-blocking mode was needed only for the open; it is cleared so that reads wait for data as
    // usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        return OpenFault(code);
    }
    file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int code = errno;
        ::close(fd);
        return OpenFault(code);
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return {};
#endif
}

FileReadOutcome ReadRegular(const std::filesystem::path& path, std::uint64_t maxBytes,
                            std::string& bytes)
{
    std::FILE* file = nullptr;
    std::uint64_t size = 0;
    if (const FileReadOutcome opened = OpenRegular(path, file, size); !opened.ok()) {
        return opened;
    }
    // The size known at open is checked before any memory is taken for the content.
    if (size > maxBytes) {
        std::fclose(file);
        return Fault(ReadFault::TooLarge);
    }
    std::string content;
    FileReadOutcome outcome;
    try {
        // The content is sized from fstat; a file that shrank yields fewer bytes in got, and the
        // string is cut to got before anything is appended.
        content.resize(static_cast<std::size_t>(size));
        std::size_t got = std::fread(content.data(), 1, content.size(), file);
        // A file that grows while it is read is read up to the bound.
        char more[64 * 1024];
        while (!std::ferror(file) && !std::feof(file)) {
            const std::size_t n = std::fread(more, 1, sizeof more, file);
            if (n == 0) {
                break;
            }
            // Growth beyond the bound stops the read: with maxBytes 100 and 90 bytes read, a
            // further chunk of 20 gives TooLarge.
            if (got + n > maxBytes) {
                outcome = Fault(ReadFault::TooLarge);
                break;
            }
            content.resize(got);
            content.append(more, n);
            got += n;
        }
        if (outcome.ok() && std::ferror(file)) {
            outcome = Fault(ReadFault::CannotRead, errno != 0 ? errno : EIO);
        }
        content.resize(got);
    } catch (const std::bad_alloc&) {
        outcome = Fault(ReadFault::NoMemory);
    }
    std::fclose(file);
    if (outcome.ok()) {
        bytes = std::move(content);
    }
    return outcome;
}

Result OpenRegularFile(const std::string& path, std::FILE*& file, std::uint64_t& size)
{
    return WorkbenchWording(OpenRegular(path, file, size), 0);
}

Result ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes)
{
    return WorkbenchWording(ReadRegular(path, maxBytes, bytes), maxBytes);
}

bool SameFileOnDisk(const std::string& first, const std::string& second)
{
#ifdef _WIN32
    std::error_code ec;
    // On Windows std::filesystem::equivalent decides, and an error counts as different files.
    return std::filesystem::equivalent(first, second, ec) && !ec;
#else
    struct stat a;
    struct stat b;
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
}

} // namespace brevol
