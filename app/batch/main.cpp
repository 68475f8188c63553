#include "app/batch/BatchCommand.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The running executable's own path, whatever the current directory and the
// way it was started; argv[0] only when the system cannot tell.
std::string ExecutablePath(const char* argv0)
{
#ifdef _WIN32
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        return std::string(buffer, length);
    }
#else
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        return self.string();
    }
#endif
    std::error_code ignored;
    return std::filesystem::absolute(argv0 ? argv0 : "", ignored).string();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return brevol::RunBatch(args, ExecutablePath(argc > 0 ? argv[0] : nullptr), std::cout,
                                std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "brevol-batch: " << e.what() << "\n";
        return brevol::kBatchFailure;
    }
}
