/*
 * Replaces a file's content in one step: the new bytes go to a temporary file beside the target,
 * are flushed to the disk, then renamed over it, and the step that failed is recorded in a
 * ReplaceOutcome. ReplaceFileAtomically runs ReplacementTarget, CreateTemporaryBeside, the
 * caller's writer, FlushFileToDisk and the rename in that order, asking the FileFaults object
 * before the Create, Write, Flush and Rename steps. WriteFileAtomically turns the outcome into a
 * workbench Result, and CreateUniqueFile makes new empty files under unpredictable names.
 */
#include "fileio/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <random>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brevol {

namespace fs = std::filesystem;

namespace {

// Temporary names are "<target name>.~<process id>.<random>": the process id
// tells whether the writer still runs, the random part makes the name
// impossible to guess.
constexpr const char* kTemporaryMark = ".~";

// Some C libraries leave errno unset when a stream operation fails.
int LastError()
{
    // Used after a call has already reported failure, where returning 0 would read as success to
    // every caller.
    return errno != 0 ? errno : EIO;
}

Result WorkbenchWording(const ReplaceOutcome& outcome)
{
    const auto fail = [&outcome](const std::string& what) {
        return Result::Failure(what + ": " + std::strerror(outcome.error));
    };
    switch (outcome.fault) {
    case ReplaceFault::None:
        break;
    case ReplaceFault::NotRegular:
        return Result::Failure("Cannot replace " + outcome.target + ": it is not a regular file");
    case ReplaceFault::Create:
        return fail("Cannot create a temporary file beside " + outcome.target);
    case ReplaceFault::Write:
        return fail("Cannot write " + outcome.temporary);
    case ReplaceFault::Rename:
        return fail("Cannot replace " + outcome.target);
    }
    return Result::Success();
}

#ifndef _WIN32

// The permission bits a newly created file gets under the process's umask.
mode_t NewFileMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            // The value after "Umask:" is octal: a mask of 022 gives 0666 & ~022 = 0644.
            return static_cast<mode_t>(0666 & ~std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    // umask can only be read by setting it, so 022 is set briefly and the old mask put straight
    // back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Removes temporary files of `name` in `folder` left by writers that no
// longer run. Only plain files of this user with a well-formed name go.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name)
{
    // Names look like "data.prm.~4711.Ab3xYz": after the prefix come the process id's digits, one
    // dot and exactly six characters; any other name is left alone.
    const std::string prefix = name + kTemporaryMark;
    std::error_code ec;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const std::string entry = entries->path().filename().string();
        if (entry.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::string rest = entry.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789") != dot ||
            rest.size() - dot - 1 != 6) {
            continue;
        }
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        // A process that still exists (kill with signal 0 succeeds) or cannot be checked (an errno
        // other than ESRCH, such as EPERM for another user's process) keeps its file, as does this
        // process itself.
        if (pid <= 0 || pid == static_cast<long>(::getpid()) ||
            ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat status;
        const std::string path = entries->path().string();
        // lstat examines the entry itself, so a link or other non-regular entry with such a name
        // is skipped; only regular files owned by the effective user are removed.
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid()) {
            ::unlink(path.c_str());
        }
    }
}

#endif

} // namespace

std::string ReplacementTarget(const std::string& path)
{
    std::error_code ec;
    fs::path target(path);
    // A chain of links ends in a file or a loop; the system gives up on
    // loops after 40 links, and so does this.
    for (int links = 0; links < 40 && fs::is_symlink(target, ec); ++links) {
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            break;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
}

int CreateTemporaryBeside(const std::string& target, TemporaryFile& temporary)
{
    temporary = TemporaryFile();
    const fs::path targetPath(target);
    const std::string name = targetPath.filename().string();
#ifdef _WIN32
    // Mode "x" creates exclusively and fails with EEXIST on a taken name; only that error draws
    // another name, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = target + kTemporaryMark + std::to_string(_getpid()) + "." +
                                std::to_string(std::random_device{}() % 1000000);
        std::FILE* file = std::fopen(candidate.c_str(), "wbx");
        if (file != nullptr) {
            temporary.file = file;
            temporary.path = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) {
            return errno;
        }
    }
    return EEXIST;
#else
    RemoveStaleTemporaries(targetPath.parent_path(), name);
    std::string candidate = target + kTemporaryMark + std::to_string(::getpid()) + ".XXXXXX";
    // mkstemp creates with O_EXCL: a name that exists, a link included, is
    // never opened; it draws another name instead.
    const int fd = ::mkstemp(candidate.data());
    if (fd < 0) {
        return errno;
    }
    struct stat status;
    // mkstemp creates the file with mode 0600; the target's bits, setuid and sticky included, are
    // copied so that the rename does not change who may use the file.
    const mode_t mode = ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)
                            ? static_cast<mode_t>(status.st_mode & 07777)
                            : NewFileMode();
    if (::fchmod(fd, mode) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(candidate.c_str());
        return code;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int code = errno;
        ::close(fd);
        ::unlink(candidate.c_str());
        return code;
    }
    temporary.file = file;
    temporary.path = std::move(candidate);
    return 0;
#endif
}

std::string CreateUniqueFile(const std::string& stem, const std::string& suffix)
{
#ifdef _WIN32
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Six digits from 100000 to 999999, matching the six characters mkstemps puts into the
        // name on other systems.
        std::string candidate =
            stem + std::to_string(100000 + std::random_device{}() % 900000) + suffix;
        if (std::FILE* file = std::fopen(candidate.c_str(), "wbx")) {
            std::fclose(file);
            return candidate;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
#else
    std::string candidate = stem + "XXXXXX" + suffix;
    // mkstemps replaces the XXXXXX that sits suffix.size() characters before the end, keeping the
    // suffix; the file is closed at once and stays, empty, for the caller.
    const int fd = ::mkstemps(candidate.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    return candidate;
#endif
}

bool FlushFileToDisk(std::FILE* file)
{
    // fflush moves the stream's buffer to the system; fsync or _commit then waits until the system
    // has written it to the disk.
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

ReplaceOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                     FileFaults& faults)
{
    return ReplaceFileAtomically(
        path,
        [bytes](std::FILE* file) {
            // A short fwrite count is a failure, reported as errno or EIO when errno is unset.
            return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()
                       ? 0
                       : (errno != 0 ? errno : EIO);
        },
        faults);
}

ReplaceOutcome ReplaceFileAtomically(const std::string& path, const ContentWriter& write,
                                     FileFaults& faults)
{
    ReplaceOutcome outcome;
    outcome.target = ReplacementTarget(path);
    const std::string& target = outcome.target;
    // Every failure returns through this: it records the fault and deletes the temporary once it
    // exists, so the target is never touched.
    const auto fail = [&outcome](ReplaceFault fault, int code) {
        outcome.fault = fault;
        outcome.error = code;
        if (!outcome.temporary.empty()) {
            std::error_code ignored;
            fs::remove(outcome.temporary, ignored);
        }
        return outcome;
    };
    // Renaming over a device, a pipe or a folder would put a plain file in
    // its place (as root, even over /dev/null); only files are replaced.
    if (std::error_code ec; fs::exists(target, ec) && !fs::is_regular_file(target, ec)) {
        return fail(ReplaceFault::NotRegular, 0);
    }
    // Each step first asks faults; an injected number counts as that step's error and the step
    // does not run.
    if (const int createFault = faults.take(FileStep::Create)) {
        return fail(ReplaceFault::Create, createFault);
    }
    TemporaryFile temporary;
    if (const int code = CreateTemporaryBeside(target, temporary)) {
        return fail(ReplaceFault::Create, code);
    }
    outcome.temporary = temporary.path;

    int code = 0;
    if (const int writeFault = faults.take(FileStep::Write)) {
        code = writeFault;
    } else if (const int writeError = write(temporary.file)) {
        code = writeError;
    } else if (const int flushFault = faults.take(FileStep::Flush);
               flushFault || !FlushFileToDisk(temporary.file)) {
        code = flushFault ? flushFault : LastError();
    }
    // The stream is closed on every path to release it; a close error counts only when nothing
    // failed before, as buffered bytes may be lost there.
    if (std::fclose(temporary.file) != 0 && code == 0) {
        code = LastError();
    }
    if (code != 0) {
        return fail(ReplaceFault::Write, code);
    }

    std::error_code ec;
    if (const int renameFault = faults.take(FileStep::Rename)) {
        ec = std::error_code(renameFault, std::generic_category());
    } else {
        // The temporary lies in the target's folder, so the rename stays on one file system and
        // swaps the target in one step.
        fs::rename(outcome.temporary, target, ec);
    }
    if (ec) {
        return fail(ReplaceFault::Rename, ec.value());
    }
    return outcome;
}

Result WriteFileAtomically(const std::string& path, std::string_view bytes, FileFaults& faults)
{
    return WorkbenchWording(ReplaceFileAtomically(path, bytes, faults));
}

Result WriteFileAtomically(const std::string& path, const ContentWriter& write, FileFaults& faults)
{
    return WorkbenchWording(ReplaceFileAtomically(path, write, faults));
}

} // namespace brevol
