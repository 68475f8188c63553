/*
 * Implements the workbench's file helpers: a guarded delete and copy, existence checks,
 * path-string helpers, temporary file names and a line-by-line comparison of text files. The
 * guarded operations run an attempt that returns an error number. That number is mapped to a fault
 * class, which decides whether up to three silent retries are made or the user is asked
 * Retry/Cancel with a message built from the class. Each success lets the user interface pump its
 * pending events. At each named step, `faults` can inject an error number, which the code handles
 * as if the system had returned it.
 */
#include "support/FileUtils.h"

#include "fileio/AtomicFile.h"
#include "text/TextHelpers.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brevol {

namespace {

namespace fs = std::filesystem;

// ---- fault classes ---------------------------------------------------------

enum class Fault
{
    BadFileName,
    DiskFull,
    DeviceUnavailable,
    PermissionDenied,
    DiskNotReady,
    PathFileAccess,
    PathNotFound,
    IllegalFileName,
    DeviceIo,
    Other,
};

// Maps an errno value to the fault class that chooses both the message and whether a silent retry
// is tried. Numbers not listed fall to Other, whose message shows the number itself.
Fault Classify(int errorNumber)
{
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return Fault::PermissionDenied;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EISDIR: // a folder stands where the copy should go
        return Fault::PathFileAccess;
    case ENOENT:
    case ENOTDIR:
        return Fault::PathNotFound;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Fault::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
        return Fault::BadFileName;
    case EILSEQ:
        return Fault::IllegalFileName;
    case EIO:
        return Fault::DeviceIo;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
        return Fault::DiskNotReady;
#endif
    case ENXIO:
    case ENODEV:
        return Fault::DeviceUnavailable;
    default:
        return Fault::Other;
    }
}

enum class Operation
{
    Delete,
    Copy
};

// Faults that retrying cannot cure (bad or illegal names, a full disk) go straight to the user. A
// busy, read-only or missing path is retried silently for a copy but not for a delete. Every other
// class, Other included, is retried silently.
bool RetriesSilently(Fault fault, Operation operation)
{
    switch (fault) {
    case Fault::BadFileName:
    case Fault::DiskFull:
    case Fault::IllegalFileName:
        return false;
    case Fault::PathFileAccess:
    case Fault::PathNotFound:
        return operation == Operation::Copy;
    default:
        return true;
    }
}

// Read-only in the sense of the workbench: nobody may write the file. The
// guarded delete and copy respect it although the system would not.
bool IsReadOnlyFile(const std::string& path)
{
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || status.type() != fs::file_type::regular) {
        return false;
    }
    // A file counts as read-only only when no write bit is set for owner, group or others. A
    // missing path, or one that is not a regular file, is never read-only.
    const auto writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (status.permissions() & writable) == fs::perms::none;
}

// Builds the reason part of a prompt. For a delete, the permission and access faults get whole
// clauses that continue "Cannot delete the file: …", and a check of the file's write bits chooses
// between the read-only and the in-use wording.
std::string Reason(Fault fault, Operation operation, int errorNumber, const std::string& path)
{
    const bool copy = operation == Operation::Copy;
    switch (fault) {
    case Fault::BadFileName:
        return "Bad File Name";
    case Fault::DiskFull:
        return "Disk Full";
    case Fault::DeviceUnavailable:
        return "Disk Not Available";
    case Fault::PermissionDenied:
        return copy ? "Permission Denied"
                    : "because you do not have sufficient user privileges for this operation, or "
                      "the file is in use.";
    case Fault::DiskNotReady:
        return "Disk Not Ready";
    case Fault::PathFileAccess:
        if (copy) {
            return "Access error or destination file is read-only.";
        }
        return IsReadOnlyFile(path)
                   ? "because the file is read-only.  Change the file attribute "
                     "to read/write to continue."
                   : "because it is currently in use by another person or process.";
    case Fault::PathNotFound:
        return "Invalid Path";
    case Fault::IllegalFileName:
        return "Illegal File Name";
    case Fault::DeviceIo:
        return "Disk I/O Error";
    case Fault::Other:
        break;
    }
    return "Unspecified Error #" + std::to_string(errorNumber);
}

PromptAnswer Ask(UserInterface& ui, const std::string& text, const std::string& title)
{
    return ui.ask(text, title, PromptIcon::Exclamation, PromptButtons::RetryCancel);
}

// Runs `attempt` until it succeeds, retrying silently or on the user's word.
// True on success, false when the user cancelled.
template <typename Attempt, typename Message>
bool Guarded(Operation operation, UserInterface& ui, Attempt attempt, Message message)
{
    // Failures are counted across the whole loop, including those the user chose to retry, so from
    // the fourth failure on, every fault prompts.
    int retries = 0;
    for (;;) {
        const int errorNumber = attempt();
        if (errorNumber == 0) {
            ui.pumpEvents();
            return true;
        }
        ++retries;
        const Fault fault = Classify(errorNumber);
        // Example: a copy failing with EBUSY sleeps 20 ms after each of its first three failures
        // and prompts at the fourth.
        if (retries <= 3 && RetriesSilently(fault, operation)) {
            // A file in use is often free again a moment later.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // The message callback returns the prompt text and title as a pair.
        const auto [text, title] = message(fault, errorNumber);
        if (Ask(ui, text, title) != PromptAnswer::Retry) {
            return false;
        }
    }
}

// Returns 0 on success, or the error number. A read-only file gives EROFS before any removal is
// tried, so the prompt shows the read-only wording.
int AttemptDelete(const std::string& path, FileFaults& faults)
{
    if (const int injected = faults.take(FileStep::Delete)) {
        return injected;
    }
    if (IsReadOnlyFile(path)) {
        return EROFS;
    }
    if (std::remove(path.c_str()) == 0) {
        return 0;
    }
    // Removed by someone else meanwhile, say by hand before the user chose
    // Retry: what was asked for is done.
    return errno == ENOENT ? 0 : errno;
}

// Copies into a temporary file beside the destination, then renames it over
// the destination; the error number of the first failure, or 0.
int AttemptCopy(const std::string& source, const std::string& destination, FileFaults& faults)
{
    // The rename below would not be stopped by the destination's own write bits, so a read-only
    // destination is refused here with EROFS.
    if (IsReadOnlyFile(destination)) {
        return EROFS;
    }
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        return errno;
    }
    // The temporary file is created beside the path that ReplacementTarget gives, and the rename
    // later goes to that same path.
    const std::string target = ReplacementTarget(destination);
    TemporaryFile temporary;
    // An injected Copy fault skips creating the temporary file.
    int errorNumber = faults.take(FileStep::Copy);
    if (errorNumber == 0) {
        errorNumber = CreateTemporaryBeside(target, temporary);
    }
    if (errorNumber != 0) {
        std::fclose(in);
        return errorNumber;
    }
    std::FILE* out = temporary.file;
    const std::string& temp = temporary.path;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        // A short read ends the loop, and ferror tells a read error apart from the end of the
        // source. Any error uses errno, or EIO when errno is 0.
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) {
            errorNumber = errno ? errno : EIO;
            break;
        }
        if (n < buffer.size()) {
            if (std::ferror(in)) {
                errorNumber = errno ? errno : EIO;
            }
            break;
        }
    }
    // The bytes are flushed to disk before the rename, so the destination is never replaced by
    // data still held only in a cache.
    if (errorNumber == 0 && !FlushFileToDisk(out)) {
        errorNumber = errno ? errno : EIO;
    }
    if (std::fclose(out) != 0 && errorNumber == 0) {
        errorNumber = errno ? errno : EIO;
    }
    std::fclose(in);

    std::error_code ec;
    if (errorNumber == 0) {
        // The copy takes the source's permissions. A failure here does not fail the copy, because
        // the rename's own result overwrites ec.
        fs::permissions(temp, fs::status(source, ec).permissions(), ec);
        errorNumber = faults.take(FileStep::Replace);
        if (errorNumber == 0) {
            fs::rename(temp, target, ec);
            errorNumber = ec.value();
        }
    }
    // On any failure the temporary file is removed, so the destination folder keeps no leftover.
    if (errorNumber != 0) {
        fs::remove(temp, ec);
    }
    return errorNumber;
}

bool IsSeparator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// Position of the last separator (or, on Windows, drive colon), or npos.
std::size_t LastSeparator(const std::string& path)
{
    // The i-- > 0 form tests i before decrementing it, so the unsigned index stops at 0 instead of
    // wrapping.
    for (std::size_t i = path.size(); i-- > 0;) {
        if (IsSeparator(path[i])) {
            return i;
        }
    }
#ifdef _WIN32
    // With no slash present, a drive colon as in "C:name" counts as the separator.
    return path.rfind(':');
#else
    return std::string::npos;
#endif
}

bool SameLine(const std::string& a, const std::string& b, bool exact)
{
    return exact ? a == b : EqualsIgnoringCase(a, b);
}

bool AtEnd(std::istream& in)
{
    return in.peek() == std::char_traits<char>::eof();
}

} // namespace

// Loops until it has a definite answer: a regular file gives true, while a folder, a missing path
// or an empty path gives false. Only device, I/O and not-ready faults prompt; any other fault
// returns false without asking.
bool FileExists(const std::string& path, UserInterface& ui, FileFaults& faults)
{
    for (;;) {
        int errorNumber = faults.take(FileStep::Exists);
        bool exists = false;
        if (errorNumber == 0 && !path.empty()) {
            std::error_code ec;
            const auto status = fs::status(path, ec);
            exists = status.type() == fs::file_type::regular;
            // Only an error other than not-found becomes a fault; a missing file is an ordinary
            // false.
            if (ec && status.type() != fs::file_type::not_found) {
                errorNumber = ec.value();
            }
        }
        if (errorNumber == 0) {
            ui.pumpEvents();
            return exists;
        }
        std::string text;
        std::string title;
        switch (Classify(errorNumber)) {
        case Fault::DeviceIo:
        case Fault::DeviceUnavailable:
            text = "Cannot access the file: " + path;
            title = "I/O Error";
            break;
        case Fault::DiskNotReady:
            text = "Cannot access the file: " + path + ".  Insert the diskette and try again.";
            title = "Error reading diskette";
            break;
        default:
            return false;
        }
        if (Ask(ui, text, title) != PromptAnswer::Retry) {
            return false;
        }
    }
}

// An absent file means there is nothing to do. Otherwise the guarded loop deletes the file, and a
// Cancel simply returns.
void DeleteFileIfExists(const std::string& path, UserInterface& ui, FileFaults& faults)
{
    if (!FileExists(path, ui, faults)) {
        return;
    }
    Guarded(
        Operation::Delete, ui, [&] { return AttemptDelete(path, faults); },
        [&](Fault fault, int errorNumber) {
            return std::make_pair("Cannot delete the file: " + path + "\n" +
                                      Reason(fault, Operation::Delete, errorNumber, path),
                                  std::string("Cannot delete file"));
        });
}

// A missing source returns true without touching the destination.
bool CopyFileIfExists(const std::string& source, const std::string& destination, UserInterface& ui,
                      FileFaults& faults)
{
    if (!FileExists(source, ui, faults)) {
        return true;
    }
    return Guarded(
        Operation::Copy, ui, [&] { return AttemptCopy(source, destination, faults); },
        [&](Fault fault, int errorNumber) {
            return std::make_pair("Cannot copy the file: " + source + " to: " + destination,
                                  Reason(fault, Operation::Copy, errorNumber, destination));
        });
}

// Example: "/a/b/  name.txt " gives "name.txt", "/a/b/" gives "", and a part made only of blanks
// also gives "".
std::string FileNamePart(const std::string& path)
{
    const std::size_t p = LastSeparator(path);
    if (p == std::string::npos) {
        return path;
    }
    if (p + 1 == path.size()) {
        return {};
    }
    std::string name = path.substr(p + 1);
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// A dot before the last separator belongs to a folder name: "/a.b/c" is returned unchanged, while
// "/a.b/c.txt" gives "/a.b/c".
std::string StripExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return path;
    }
    const std::size_t separator = LastSeparator(path);
    if (separator != std::string::npos && dot <= separator) {
        return path;
    }
    return path.substr(0, dot);
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    return StripExtension(std::string(path)).append(extension);
}

std::string WithTrailingSeparator(std::string_view folder)
{
    std::string result(folder);
    if (!result.empty() && !IsSeparator(result.back())) {
#ifdef _WIN32
        result += '\\';
#else
        result += '/';
#endif
    }
    return result;
}

// A result of 0 (failure) or one at least the buffer size (name too long) gives an empty string.
std::string ShortPathOf(const std::string& path)
{
#ifdef _WIN32
    char buffer[255];
    const DWORD n = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    return n == 0 || n >= sizeof buffer ? std::string() : std::string(buffer, n);
#else
    return path;
#endif
}

std::string TempFileName(const std::string& prefix)
{
    // Only the first three characters of the prefix name the file; separators and colons become
    // underscores, so the prefix cannot lead into another folder.
    std::string stem = prefix.substr(0, 3);
    for (char& c : stem) {
        if (IsSeparator(c) || c == ':') {
            c = '_';
        }
    }
#ifdef _WIN32
    char folder[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    // When the system cannot name a temporary folder, or names one longer than MAX_PATH, the root
    // of drive C is used.
    const std::string base =
        (n == 0 || n > MAX_PATH) ? std::string("C:\\") : std::string(folder, n);
    char name[MAX_PATH + 1];
    if (GetTempFileNameA(base.c_str(), stem.c_str(), 0, name) == 0) {
        return {};
    }
    return name;
#else
    std::error_code ec;
    // When the library cannot name a temporary folder, /tmp is used.
    fs::path folder = fs::temp_directory_path(ec);
    if (ec) {
        folder = "/tmp";
    }
    return CreateUniqueFile((folder / stem).string(), ".tmp");
#endif
}

// Compares the files line by line through ReadLineAnyEnding, so "a\r\nb" equals "a\nb", and a
// final line end makes no difference. Two missing files compare equal, while exactly one missing
// file makes them differ. A file that cannot be opened gives false.
bool SameFileContents(const std::string& first, const std::string& second, bool exact,
                      UserInterface& ui)
{
    const bool firstExists = FileExists(first, ui);
    const bool secondExists = FileExists(second, ui);
    if (!firstExists || !secondExists) {
        return firstExists == secondExists;
    }
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    if (!a || !b) {
        return false;
    }
    bool crLfA = false;
    bool crLfB = false;
    std::string lineA;
    std::string lineB;
    for (;;) {
        // The end is checked before each read, so a file with one extra line differs even when
        // that line is empty.
        if (AtEnd(a)) {
            return AtEnd(b);
        }
        if (AtEnd(b)) {
            return false;
        }
        ReadLineAnyEnding(a, lineA, crLfA);
        ReadLineAnyEnding(b, lineB, crLfB);
        if (!SameLine(lineA, lineB, exact)) {
            return false;
        }
    }
}

// Reads straight from the stream buffer one byte at a time, so that a lone CR can end a line, and
// peeks one byte to consume the LF of a CR LF pair. A last line without an end sets only eofbit
// and returns true; failbit is set only when nothing could be read.
bool ReadLineAnyEnding(std::istream& in, std::string& line, bool& sawCrLf)
{
    using Traits = std::char_traits<char>;
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!in.good() || !buffer) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    int c = buffer->sbumpc();
    if (c == Traits::eof()) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    for (;;) {
        if (c == '\n') {
            return true;
        }
        if (c == '\r') {
            // sgetc peeks without consuming, so the byte after a lone CR is left as the first byte
            // of the next line.
            if (buffer->sgetc() == '\n') {
                buffer->sbumpc();
                sawCrLf = true;
            }
            return true;
        }
        line += Traits::to_char_type(c);
        c = buffer->sbumpc();
        if (c == Traits::eof()) {
            in.setstate(std::ios::eofbit);
            return true;
        }
    }
}

} // namespace brevol
