#include "pattern/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace pattern {

namespace {

int ProcessId()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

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

} // namespace

AtomicFileWriter::AtomicFileWriter(FaultHook faultHook) : m_faultHook(std::move(faultHook)) {}

std::filesystem::path AtomicFileWriter::TemporaryPath(const std::filesystem::path& target)
{
    std::filesystem::path temporary = target;
    temporary += "." + std::to_string(ProcessId()) + ".tmp";
    return temporary;
}

void AtomicFileWriter::Write(const std::filesystem::path& target, std::string_view bytes) const
{
    const std::filesystem::path temporary = TemporaryPath(target);
    const auto fail = [&](const std::string& what, std::error_code reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw std::runtime_error("cannot " + what + ": " + reason.message());
    };
    const auto errnoCode = [](int value) {
        return std::error_code(value, std::generic_category());
    };

    std::FILE* file = nullptr;
    int error = InjectedError(Step::Create);
    if (error == 0) {
        errno = 0;
        file = std::fopen(temporary.string().c_str(), "wb");
        if (file == nullptr) {
            error = LastError();
        }
    }
    if (error != 0) {
        fail("create " + temporary.string(), errnoCode(error));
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
        fail("write " + temporary.string(), errnoCode(error));
    }

    std::error_code renameError = errnoCode(InjectedError(Step::Rename));
    if (!renameError) {
        std::filesystem::rename(temporary, target, renameError);
    }
    if (renameError) {
        fail("replace " + target.string() + " with " + temporary.string(), renameError);
    }
}

} // namespace pattern
