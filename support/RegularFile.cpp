/*
 * Opens and reads a file only when it is a regular file, and reports any refusal as a readable
 * reason in a Result. OpenRegularFile hands back an open stdio stream and the size seen at
 * opening. ReadRegularFile reads that many bytes, keeps reading to catch growth, and refuses
 * anything over its bound. SameFileOnDisk compares two paths by their identity on disk, not by
 * spelling.
 */
#include "support/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brevol {

namespace {

std::string ErrorReason(int code)
{
    // ENOENT gets a fixed wording; every other code uses the C library's strerror text.
    return code == ENOENT ? std::string("no such file") : std::string(std::strerror(code));
}

} // namespace

std::string LargerThanReason(std::uint64_t maxBytes)
{
    constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
    constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
    // With maxBytes 1 << 30 this gives "1 GiB". With 1610612736 the value is not a whole GiB but
    // is 1536 whole MiB, so "1536 MiB". With 1000 it gives "1000 bytes".
    if (maxBytes >= kGiB && maxBytes % kGiB == 0) {
        return "it is larger than " + std::to_string(maxBytes / kGiB) + " GiB";
    }
    if (maxBytes >= kMiB && maxBytes % kMiB == 0) {
        return "it is larger than " + std::to_string(maxBytes / kMiB) + " MiB";
    }
    return "it is larger than " + std::to_string(maxBytes) + " bytes";
}

Result OpenRegularFile(const std::string& path, std::FILE*& file, std::uint64_t& size)
{
    // Cleared first, so the caller sees null on every failure path.
    file = nullptr;
#ifdef _WIN32
    struct _stat64 status;
    if (_stat64(path.c_str(), &status) != 0) {
        return Result::Failure(ErrorReason(errno));
    }
    if ((status.st_mode & _S_IFDIR) != 0) {
        return Result::Failure("it is a folder");
    }
    if ((status.st_mode & _S_IFREG) == 0) {
        return Result::Failure("not a regular file");
    }
    file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return Result::Failure(ErrorReason(errno));
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return Result::Success();
#else
    // Without O_NONBLOCK, opening a pipe that has no writer would wait forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return Result::Failure(ErrorReason(errno));
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return Result::Failure(ErrorReason(code));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Result::Failure(S_ISDIR(status.st_mode) ? "it is a folder" : "not a regular file");
    }
    // Blocking mode comes back once the file is known to be regular, so later reads wait for data
    // instead of failing with EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(fd);
        return Result::Failure(ErrorReason(code));
    }
    // On success the stream owns fd, and the caller closes it with fclose.
    file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int code = errno;
        ::close(fd);
        return Result::Failure(ErrorReason(code));
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return Result::Success();
#endif
}

Result ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& bytes)
{
    std::FILE* file = nullptr;
    std::uint64_t size = 0;
    if (Result opened = OpenRegularFile(path, file, size); !opened.ok) {
        return opened;
    }
    // The size is checked before any memory is reserved.
    if (size > maxBytes) {
        std::fclose(file);
        return Result::Failure(LargerThanReason(maxBytes));
    }
    std::string content;
    Result outcome;
    try {
        content.resize(static_cast<std::size_t>(size));
        std::size_t got = std::fread(content.data(), 1, content.size(), file);
        // A file that grows while it is read is read up to the bound.
        char more[64 * 1024];
        while (!std::ferror(file) && !std::feof(file)) {
            const std::size_t n = std::fread(more, 1, sizeof more, file);
            if (n == 0) {
                break;
            }
            // For example, with maxBytes 100 and 80 bytes already read, a further 30 bytes make
            // 110 and fail, even though the file was within the bound when opened.
            if (got + n > maxBytes) {
                outcome = Result::Failure(LargerThanReason(maxBytes));
                break;
            }
            // This drops the zero-filled tail left when the first read came up short, so appended
            // bytes follow the real data.
            content.resize(got);
            content.append(more, n);
            got += n;
        }
        if (outcome.ok && std::ferror(file)) {
            // A stream error may leave errno at zero; EIO then stands in.
            outcome = Result::Failure(ErrorReason(errno ? errno : EIO));
        }
        content.resize(got);
    } catch (const std::bad_alloc&) {
        outcome = Result::Failure("it is too large for the memory available");
    }
    std::fclose(file);
    if (outcome.ok) {
        // On any failure, bytes keeps its previous contents.
        bytes = std::move(content);
    }
    return outcome;
}

bool SameFileOnDisk(const std::string& first, const std::string& second)
{
#ifdef _WIN32
    std::error_code ec;
    // An error, such as either path missing, counts as not the same file.
    return std::filesystem::equivalent(first, second, ec) && !ec;
#else
    struct stat a;
    struct stat b;
    // The same device and inode number means the same file, so hard links and different spellings
    // match; a path that cannot be statted gives false.
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
}

} // namespace brevol
