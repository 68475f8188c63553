#include "support/FileLock.h"

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace brevol {

#ifdef _WIN32

// A file opened without sharing is the lock: a second open fails until the
// handle closes, and the system deletes the file then.
FileLock::FileLock(std::string path) : m_path(std::move(path))
{
    const HANDLE handle =
        CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        m_handle = handle;
        m_state = State::Held;
        return;
    }
    const DWORD error = GetLastError();
    m_state = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ? State::Busy
                                                                               : State::Failed;
    m_errorNumber = m_state == State::Busy ? EBUSY : EACCES;
}

FileLock::~FileLock()
{
    if (m_handle != nullptr) {
        CloseHandle(static_cast<HANDLE>(m_handle));
    }
}

#else

// flock holds per open file, so two opens in one process exclude each other
// too. A holder removes the file before letting go; whoever locked the
// removed file meanwhile finds the name no longer leads to it and tries
// again on the new one.
FileLock::FileLock(std::string path) : m_path(std::move(path))
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            m_errorNumber = errno;
            m_state = State::Failed;
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            m_errorNumber = errno;
            m_state = m_errorNumber == EWOULDBLOCK ? State::Busy : State::Failed;
            ::close(fd);
            return;
        }
        struct stat held;
        struct stat named;
        if (::fstat(fd, &held) == 0 && ::lstat(m_path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_state = State::Held;
            return;
        }
        ::close(fd);
    }
    m_errorNumber = EBUSY;
    m_state = State::Busy;
}

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        ::unlink(m_path.c_str());
        ::close(m_fd);
    }
}

#endif

} // namespace brevol
