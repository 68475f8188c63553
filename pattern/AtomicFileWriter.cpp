#include "pattern/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <random>
#else
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pattern {

namespace fs = std::filesystem;

namespace {

// "<target name>.~<process id>.<six random characters>".
constexpr const char* kTemporaryMark = ".~";

bool FlushToDisk(std::FILE* file)
{
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Some C libraries leave errno unset when a stream operation fails.
int LastError()
{
    return errno != 0 ? errno : EIO;
}

// The file a write to `target` replaces: for a symbolic link, the file it
// leads to, so the link stays a link.
fs::path ReplacedFile(fs::path target)
{
    std::error_code error;
    for (int links = 0; links < 40 && fs::is_symlink(target, error); ++links) {
        const fs::path next = fs::read_symlink(target, error);
        if (error) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

#ifndef _WIN32

// Temporary files of `target` whose writer no longer runs: plain files of
// this user with a well-formed name.
void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string prefix = target.filename().string() + kTemporaryMark;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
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
        const std::string path = entries->path().string();
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == geteuid()) {
            unlink(path.c_str());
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

// Creates the temporary file exclusively; the errno value on failure.
int CreateTemporary(const fs::path& target, std::FILE*& file, std::string& path)
{
#ifdef _WIN32
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = target.string() + kTemporaryMark + std::to_string(_getpid()) + "." +
               std::to_string(std::random_device{}() % 1000000);
        file = std::fopen(path.c_str(), "wbx");
        if (file != nullptr) {
            return 0;
        }
        if (errno != EEXIST) {
            return LastError();
        }
    }
    return EEXIST;
#else
    RemoveStaleTemporaries(target);
    path = target.string() + kTemporaryMark + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return LastError();
    }
    struct stat status;
    const mode_t mode = stat(target.string().c_str(), &status) == 0 && S_ISREG(status.st_mode)
                            ? static_cast<mode_t>(status.st_mode & 07777)
                            : NewFileMode();
    file = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        const int error = LastError();
        close(fd);
        unlink(path.c_str());
        return error;
    }
    return 0;
#endif
}

} // namespace

AtomicFileWriter::AtomicFileWriter(FaultHook faultHook) : m_faultHook(std::move(faultHook)) {}

void AtomicFileWriter::Write(const fs::path& target, std::string_view bytes) const
{
    const fs::path replaced = ReplacedFile(target);
    std::string temporary;
    const auto fail = [&](const std::string& what, std::error_code reason) {
        if (!temporary.empty()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
        throw std::runtime_error("cannot " + what + ": " + reason.message());
    };
    const auto errnoCode = [](int value) {
        return std::error_code(value, std::generic_category());
    };
    const std::string beside = "a temporary file beside " + replaced.string();
    // Renaming over a device or a pipe would put a plain file in its place.
    if (std::error_code status;
        fs::exists(replaced, status) && !fs::is_regular_file(replaced, status)) {
        throw std::runtime_error("cannot replace " + replaced.string() +
                                 ": it is not a regular file");
    }

    std::FILE* file = nullptr;
    int error = InjectedError(Step::Create);
    if (error == 0) {
        errno = 0;
        error = CreateTemporary(replaced, file, temporary);
    }
    if (error != 0) {
        temporary.clear();
        fail("create " + beside, errnoCode(error));
    }

    error = InjectedError(Step::Write);
    if (error == 0 && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        error = LastError();
    }
    if (error == 0) {
        error = InjectedError(Step::Flush);
    }
    if (error == 0 && !FlushToDisk(file)) {
        error = LastError();
    }
    if (std::fclose(file) != 0 && error == 0) {
        error = LastError();
    }
    if (error != 0) {
        fail("write " + beside, errnoCode(error));
    }

    std::error_code renameError = errnoCode(InjectedError(Step::Rename));
    if (!renameError) {
        fs::rename(temporary, replaced, renameError);
    }
    if (renameError) {
        fail("replace " + replaced.string(), renameError);
    }
}

} // namespace pattern
