#include "support/Process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace brevol {

namespace {

constexpr int kSliceMilliseconds = 250;

#ifndef _WIN32

// Waits up to one slice for the child; true when it has ended, with its
// status in `status`.
class ChildWaiter
{
public:
    explicit ChildWaiter(pid_t pid) : m_pid(pid)
    {
#ifdef SYS_pidfd_open
        m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    }
    ~ChildWaiter()
    {
        if (m_pidfd >= 0) {
            ::close(m_pidfd);
        }
    }
    ChildWaiter(const ChildWaiter&) = delete;
    ChildWaiter& operator=(const ChildWaiter&) = delete;

    // False when the slice ran out; true when the child ended (or waiting
    // failed, status then 0).
    bool waitSlice(int& status)
    {
        if (m_pidfd >= 0) {
            pollfd fd{m_pidfd, POLLIN, 0};
            const int ready = ::poll(&fd, 1, kSliceMilliseconds);
            if (ready == 0 || (ready < 0 && errno == EINTR)) {
                return false;
            }
            return reap(0, status);
        }
        // Without process descriptors: look every 10 ms within the slice.
        for (int waited = 0; waited < kSliceMilliseconds; waited += 10) {
            if (reap(WNOHANG, status)) {
                return true;
            }
            ::usleep(10 * 1000);
        }
        return false;
    }

private:
    bool reap(int options, int& status)
    {
        for (;;) {
            const pid_t got = ::waitpid(m_pid, &status, options);
            if (got == m_pid) {
                return true;
            }
            if (got == 0) {
                return false;
            }
            if (errno != EINTR) {
                status = 0;
                return true;
            }
        }
    }

    pid_t m_pid;
    int m_pidfd = -1;
};

int ExitCodeOf(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return 0;
}

#endif

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (quote == '\'') {
            if (c == '\'') {
                quote = 0;
            } else {
                word += c;
            }
            continue;
        }
        if (quote == '"') {
            if (c == '"') {
                quote = 0;
            } else if (c == '\\' && i + 1 < commandLine.size() &&
                       std::string("\"\\$`").find(commandLine[i + 1]) != std::string::npos) {
                word += commandLine[++i];
            } else {
                word += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '\\' && i + 1 < commandLine.size()) {
            word += commandLine[++i];
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

#ifdef _WIN32

int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui)
{
    std::string text = direct ? commandLine : "COMMAND.COM /C " + commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process)) {
        return 0;
    }
    while (WaitForSingleObject(process.hProcess, kSliceMilliseconds) == WAIT_TIMEOUT) {
        ui.pumpEvents();
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

#else

int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui)
{
    std::vector<std::string> words =
        direct ? SplitCommandLine(commandLine) : std::vector<std::string>{"sh", "-c", commandLine};
    if (words.empty()) {
        return 0;
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // The program starts with no blocked signals and the default action for
    // SIGPIPE, whatever the user interface has arranged for itself.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int started =
        direct ? ::posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ)
               : ::posix_spawn(&pid, "/bin/sh", nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        return 0;
    }
    ChildWaiter waiter(pid);
    int status = 0;
    while (!waiter.waitSlice(status)) {
        ui.pumpEvents();
    }
    return ExitCodeOf(status);
}

#endif

} // namespace brevol
