#include "engine/FileAccess.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <random>
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

// No input comes near this: a million rows of a hundred columns are about
// a gigabyte.
constexpr std::uint64_t kMaxInputBytes = std::uint64_t(8) << 30;

// "<target name>.~<process id>.<six random characters>".
constexpr const char* kTemporaryMark = ".~";

std::string Reason(int error)
{
    return error == ENOENT ? std::string("it does not exist") : std::string(std::strerror(error));
}

// Opens a regular file for reading without ever waiting on a pipe.
std::FILE* OpenRegular(const std::string& path, std::uint64_t& size, std::string& reason)
{
#ifdef _WIN32
    struct _stat64 status;
    if (_stat64(path.c_str(), &status) != 0) {
        reason = Reason(errno);
        return nullptr;
    }
    if ((status.st_mode & _S_IFREG) == 0) {
        reason = "it is not a file";
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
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
        reason = "it is not a file";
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

// The file a write to `path` replaces: for a symbolic link, the file it
// leads to, so the link stays a link.
std::string ReplacedFile(const std::string& path)
{
    std::error_code error;
    fs::path target(path);
    for (int links = 0; links < 40 && fs::is_symlink(target, error); ++links) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

#ifndef _WIN32

// Removes temporary files of `target` whose writer no longer runs: plain
// files of this user with a well-formed name.
void RemoveStaleTemporaries(const std::string& target)
{
    const fs::path targetPath(target);
    const std::string prefix = targetPath.filename().string() + kTemporaryMark;
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : ".";
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789") != dot ||
            rest.size() - dot - 1 != 6) {
            continue;
        }
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid <= 0 || pid == static_cast<long>(getpid()) ||
            kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat status;
        const std::string stale = entries->path().string();
        if (lstat(stale.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid()) {
            unlink(stale.c_str());
        }
    }
}

mode_t NewFileMode()
{
    const mode_t mask = umask(022);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

#endif

// Creates a temporary file beside `target` exclusively, under a name nobody
// can guess, so nothing planted there (a link least of all) is written
// through; it has the target's permissions. Null with the reason on failure.
std::FILE* CreateTemporary(const std::string& target, std::string& path, std::string& reason)
{
#ifdef _WIN32
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = target + kTemporaryMark + std::to_string(_getpid()) + "." +
               std::to_string(std::random_device{}() % 1000000);
        if (std::FILE* file = std::fopen(path.c_str(), "wbx")) {
            return file;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    reason = std::strerror(errno);
    return nullptr;
#else
    RemoveStaleTemporaries(target);
    path = target + kTemporaryMark + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat status;
    const mode_t mode = stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)
                            ? static_cast<mode_t>(status.st_mode & 07777)
                            : NewFileMode();
    std::FILE* file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        reason = std::strerror(errno);
        close(fd);
        unlink(path.c_str());
    }
    return file;
#endif
}

} // namespace

bool DiskFiles::Read(const std::string& path, std::string& bytes, std::string& reason)
{
    std::uint64_t size = 0;
    std::FILE* file = OpenRegular(path, size, reason);
    if (file == nullptr) {
        return false;
    }
    bool ok = size <= kMaxInputBytes;
    if (!ok) {
        reason = "it is larger than " + std::to_string(kMaxInputBytes >> 30) + " GiB";
    }
    std::string content;
    try {
        char buffer[64 * 1024];
        while (ok) {
            const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
            if (n == 0) {
                break;
            }
            if (content.size() + n > kMaxInputBytes) {
                reason = "it is larger than " + std::to_string(kMaxInputBytes >> 30) + " GiB";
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
        reason = "reading it failed";
        ok = false;
    }
    std::fclose(file);
    if (ok) {
        bytes = std::move(content);
    }
    return ok;
}

bool DiskFiles::Replace(const std::string& path, const std::string& bytes, std::string& reason)
{
    const std::string target = ReplacedFile(path);
    // Renaming over a device or a pipe would put a plain file in its place.
    if (std::error_code error; fs::exists(target, error) && !fs::is_regular_file(target, error)) {
        reason = "it is not a regular file";
        return false;
    }
    std::string temporary;
    std::FILE* file = CreateTemporary(target, temporary, reason);
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        reason = std::strerror(written ? errno : writeError);
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        reason = error.message();
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void DiskFiles::Remove(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

} // namespace engine
