#include "engine/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

bool DiskFiles::Read(const std::string& path, std::string& bytes, std::string& reason)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        reason = std::filesystem::exists(path, error) ? "it is not a file" : "it does not exist";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "reading it failed";
        return false;
    }
    return true;
}

bool DiskFiles::Replace(const std::string& path, const std::string& bytes, std::string& reason)
{
    const std::string temporary = path + ".brevol-new";
    {
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) {
            reason = std::strerror(errno);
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
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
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
    std::filesystem::remove(path, ignored);
}

} // namespace engine
