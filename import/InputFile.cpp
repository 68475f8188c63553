/*
 * Wraps a C stdio stream for positioned reads of a regular file: open turns off the stream's
 * buffering, and readAt tracks the stream's position so consecutive reads need no seek. A failed
 * seek or read sets a flag that only open resets; end of file is cleared so later reads may try
 * again.
 */
#include "import/InputFile.h"

#include "fileio/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace brevol {

namespace {

// Plain fseek takes a long, which is 32 bits on Windows, so each platform's 64-bit seek is used.
bool SeekTo(std::FILE* file, std::uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

} // namespace

bool RegularFileSize(const std::string& path, std::uint64_t& size)
{
    std::error_code ec;
    // std::filesystem::status follows symbolic links, so a link to a regular file counts.
    const auto status = std::filesystem::status(path, ec);
    if (ec || status.type() != std::filesystem::file_type::regular) {
        return false;
    }
    size = std::filesystem::file_size(path, ec);
    return !ec;
}

InputFile::~InputFile()
{
    close();
}

// The source's handle is nulled so its destructor closes nothing.
InputFile::InputFile(InputFile&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)), m_size(other.m_size),
      m_position(other.m_position), m_failed(other.m_failed), m_path(std::move(other.m_path))
{}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    if (this != &other) {
        close();
        m_file = std::exchange(other.m_file, nullptr);
        m_size = other.m_size;
        m_position = other.m_position;
        m_failed = other.m_failed;
        m_path = std::move(other.m_path);
    }
    return *this;
}

void InputFile::close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

Result InputFile::open(const std::string& path)
{
    close();
    m_path = path;
    m_failed = false;
    m_position = 0;
    if (const Result opened = OpenRegularFile(path, m_file, m_size); !opened.ok) {
        return Result::Failure("cannot read " + path + ": " + opened.message);
    }
    // Our own buffers are large; a second copy through the stream's would only cost.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    return Result::Success();
}

std::size_t InputFile::readAt(std::uint64_t offset, char* buffer, std::size_t count)
{
    if (m_file == nullptr || count == 0) {
        return 0;
    }
    // A seek happens only when the offset differs from where the last read left the stream.
    if (offset != m_position) {
        if (!SeekTo(m_file, offset)) {
            m_failed = true;
            return 0;
        }
        m_position = offset;
    }
    const std::size_t got = std::fread(buffer, 1, count, m_file);
    m_position += got;
    // A short read is a fault only when the stream's error flag is set; either way the flags are
    // cleared so the next read starts afresh.
    if (got < count && std::ferror(m_file)) {
        m_failed = true;
        std::clearerr(m_file);
    } else if (got < count) {
        std::clearerr(m_file); // the end for now; a growing file may have more later
    }
    return got;
}

} // namespace brevol
