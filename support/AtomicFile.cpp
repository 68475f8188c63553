/*
 * Writes a file by way of a uniquely named temporary sibling: the bytes are written, flushed
 * through the stream and the system cache, and the file is closed; only then is it renamed over
 * the target. Before each step, `faults` is asked whether to fail it with an error number, which
 * is then handled as if the system had returned it. The first failure's error number and a message
 * naming the failed step are kept. On any failure the temporary file is removed, and the message
 * ends with the system's text for that number.
 */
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

Result Fail(const std::string& what, int code)
{
    return Result::Failure(what + ": " + std::strerror(code));
}

} // namespace

std::string TemporaryPathBeside(const std::string& path)
{
    // The process id keeps names apart across processes, and the atomic counter keeps them apart
    // across calls in one process, including concurrent ones.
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

Result WriteFileAtomically(const std::string& path, std::string_view bytes, FileFaults& faults)
{
    const std::string temp = TemporaryPathBeside(path);
    const int createFault = faults.take(FileStep::Create);
    // The "x" mode makes fopen fail when the name already exists, so a leftover file is never
    // written into.
    std::FILE* file = createFault ? nullptr : std::fopen(temp.c_str(), "wbx");
    if (!file) {
        return Fail("Cannot create " + temp, createFault ? createFault : errno);
    }

    int code = 0;
    std::string what;
    if (const int writeFault = faults.take(FileStep::Write);
        writeFault || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        code = writeFault ? writeFault : errno;
        what = "Cannot write " + temp;
    } else if (const int flushFault = faults.take(FileStep::Flush);
               flushFault || !FlushFileToDisk(file)) {
        code = flushFault ? flushFault : errno;
        what = "Cannot write " + temp;
    }
    // The file is closed on every path, but a close error is recorded only when no earlier step
    // failed, so the first cause is the one reported.
    if (std::fclose(file) != 0 && code == 0) {
        code = errno;
        what = "Cannot write " + temp;
    }

    if (code == 0) {
        std::error_code ec;
        if (const int renameFault = faults.take(FileStep::Rename)) {
            ec = std::error_code(renameFault, std::generic_category());
        } else {
            std::filesystem::rename(temp, path, ec);
        }
        if (!ec) {
            return Result::Success();
        }
        code = ec.value();
        what = "Cannot replace " + path;
    }

    // Errors from removing the temporary file are ignored so that the reported failure stays the
    // original one.
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return Fail(what, code);
}

} // namespace brevol
