#pragma once

#include <string>

namespace brevol {

// An exclusive hold on a lock file, so that processes (or windows of one
// process) that would use the same files take turns. The system drops the
// hold when its holder ends however it ends, so a crash or a kill never
// leaves a stale lock behind; the file itself is removed on release.
class FileLock
{
public:
    // What an attempt to take the lock came to.
    enum class State
    {
        Held,  // this object holds the lock
        Busy,  // another holder has it
        Failed // the lock file could not be created or opened (errorNumber says why)
    };

    // Tries once, without waiting.
    explicit FileLock(std::string path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return m_state; }
    int errorNumber() const { return m_errorNumber; }

private:
    std::string m_path;
    State m_state = State::Failed;
    int m_errorNumber = 0;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace brevol
