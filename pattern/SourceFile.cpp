#include "pattern/SourceFile.h"

#include <cerrno>
#include <cstdio>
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

namespace pattern {

namespace {

std::string Reason(int error)
{
    return error == ENOENT ? std::string("the file does not exist")
                           : std::string(std::strerror(error));
}

std::string TooLarge(std::uint64_t maxBytes)
{
    return "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
}

// Opens a regular file without ever waiting on a pipe; null with the reason.
std::FILE* OpenRegular(const std::filesystem::path& path, std::uint64_t& size, std::string& reason)
{
#ifdef _WIN32
    struct _stat64 status;
    if (_wstat64(path.c_str(), &status) != 0) {
        reason = Reason(errno);
        return nullptr;
    }
    if ((status.st_mode & _S_IFREG) == 0) {
        reason = (status.st_mode & _S_IFDIR) != 0 ? "it is a folder" : "it is not a regular file";
        return nullptr;
    }
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        reason = Reason(errno);
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return file;
#else
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = Reason(errno);
        return nullptr;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    std::FILE* file =
        flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        reason = Reason(errno);
        close(fd);
        return nullptr;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return file;
#endif
}

} // namespace

bool ReadSourceFile(const std::filesystem::path& path, std::uint64_t maxBytes, std::string& bytes,
                    std::string& reason)
{
    std::uint64_t size = 0;
    std::FILE* file = OpenRegular(path, size, reason);
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    if (size > maxBytes) {
        reason = TooLarge(maxBytes);
        ok = false;
    }
    std::string content;
    try {
        char buffer[64 * 1024];
        while (ok) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
            if (n == 0) {
                break;
            }
            if (content.size() + n > maxBytes) {
                reason = TooLarge(maxBytes);
                ok = false;
                break;
            }
            content.append(buffer, n);
        }
    } catch (const std::bad_alloc&) {
        reason = "it is too large for the memory available";
        ok = false;
    }
    if (ok && std::ferror(file)) {
        reason = Reason(errno != 0 ? errno : EIO);
        ok = false;
    }
    std::fclose(file);
    if (ok) {
        bytes = std::move(content);
    }
    return ok;
}

} // namespace pattern
