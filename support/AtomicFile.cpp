#include "support/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#define BREVOL_GETPID _getpid
#else
#include <unistd.h>
#define BREVOL_GETPID getpid
#endif

namespace brevol {

namespace {

std::optional<AtomicWriteStep> g_injectedFault;

bool Injected(AtomicWriteStep step)
{
    return g_injectedFault && *g_injectedFault == step;
}

bool Fail(std::string* error, const std::string& what, int code)
{
    if (error) {
        *error = what + ": " + std::strerror(code);
    }
    return false;
}

} // namespace

std::string TemporaryPathBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".~" + std::to_string(BREVOL_GETPID()) + "-" + std::to_string(counter++);
}

bool FlushFileToDisk(std::FILE* file)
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

void InjectAtomicWriteFault(std::optional<AtomicWriteStep> step)
{
    g_injectedFault = step;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    const std::string temp = TemporaryPathBeside(path);
    std::FILE* file = Injected(AtomicWriteStep::Create) ? nullptr : std::fopen(temp.c_str(), "wbx");
    if (!file) {
        return Fail(error, "Cannot create " + temp,
                    Injected(AtomicWriteStep::Create) ? EACCES : errno);
    }

    int code = 0;
    std::string what;
    if (Injected(AtomicWriteStep::Write) ||
        std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        code = Injected(AtomicWriteStep::Write) ? ENOSPC : errno;
        what = "Cannot write " + temp;
    } else if (Injected(AtomicWriteStep::Flush) || !FlushFileToDisk(file)) {
        code = Injected(AtomicWriteStep::Flush) ? ENOSPC : errno;
        what = "Cannot write " + temp;
    }
    if (std::fclose(file) != 0 && code == 0) {
        code = errno;
        what = "Cannot write " + temp;
    }

    if (code == 0) {
        std::error_code ec;
        if (Injected(AtomicWriteStep::Rename)) {
            ec = std::make_error_code(std::errc::permission_denied);
        } else {
            std::filesystem::rename(temp, path, ec);
        }
        if (!ec) {
            return true;
        }
        code = ec.value();
        what = "Cannot replace " + path;
    }

    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return Fail(error, what, code);
}

} // namespace brevol
