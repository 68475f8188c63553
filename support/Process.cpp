#include "support/Process.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <chrono>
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

// Waits for the child in slices. The child is reaped only at the end, so
// that until then its number (and that of its process group) cannot pass to
// another process.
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

    // False when the slice ran out; true when the child has ended (or
    // waiting failed).
    bool waitSlice()
    {
        if (m_pidfd >= 0) {
            pollfd fd{m_pidfd, POLLIN, 0};
            const int ready = ::poll(&fd, 1, kSliceMilliseconds);
            return !(ready == 0 || (ready < 0 && errno == EINTR));
        }
        // Without process descriptors: look every 10 ms within the slice.
        for (int waited = 0; waited < kSliceMilliseconds; waited += 10) {
            if (ended()) {
                return true;
            }
            ::usleep(10 * 1000);
        }
        return false;
    }

    // The ended child's status (0 when waiting failed).
    int reap()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) != m_pid) {
            if (errno != EINTR) {
                return 0;
            }
        }
        return status;
    }

private:
    bool ended()
    {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
            return errno != EINTR;
        }
        return info.si_pid != 0;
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

std::string QuoteCommandWord(const std::string& word)
{
#ifdef _WIN32
    // A Windows path holds no double quote.
    if (!word.empty() && word.find_first_of(" \t") == std::string::npos) {
        return word;
    }
    return "\"" + word + "\"";
#else
    if (!word.empty() && word.find_first_of(" \t\n'\"\\") == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
#endif
}

#ifdef _WIN32

namespace {

// `stop` may be null: the program then simply runs to its end.
int Run(const std::string& commandLine, bool direct, UserInterface& ui, const StopRequest* stop)
{
    std::string text = direct ? commandLine : "COMMAND.COM /C " + commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION process{};
    // A stoppable program runs in a job of its own, so that ending the job
    // ends every process it started; it starts suspended until it is in it.
    HANDLE job = stop ? CreateJobObjectA(nullptr, nullptr) : nullptr;
    const DWORD flags = NORMAL_PRIORITY_CLASS | (job ? CREATE_SUSPENDED : 0);
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &process)) {
        if (job) {
            CloseHandle(job);
        }
        return 0;
    }
    if (job) {
        if (!AssignProcessToJobObject(job, process.hProcess)) {
            CloseHandle(job);
            job = nullptr;
        }
        ResumeThread(process.hThread);
    }
    bool ended = false;
    while (WaitForSingleObject(process.hProcess, kSliceMilliseconds) == WAIT_TIMEOUT) {
        if (stop && stop->requested() && !ended) {
            // A console program in a window of its own has no polite request
            // to end; the job (or the program alone) ends at once.
            if (!job || !TerminateJobObject(job, 1)) {
                TerminateProcess(process.hProcess, 1);
            }
            ended = true;
        }
        ui.pumpEvents();
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (job) {
        CloseHandle(job);
    }
    return static_cast<int>(code);
}

} // namespace

int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui)
{
    return Run(commandLine, direct, ui, nullptr);
}

int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui,
               const StopRequest& stop, std::chrono::milliseconds /*grace*/)
{
    return Run(commandLine, direct, ui, &stop);
}

#else

namespace {

// `stop` may be null: the program then runs in the workbench's own process
// group, as any program it starts, and simply to its end.
int Run(const std::string& commandLine, bool direct, UserInterface& ui, const StopRequest* stop,
        std::chrono::milliseconds grace)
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
    int flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (stop) {
        // A group of its own, which its children join: stopping it reaches them all.
        ::posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    ::posix_spawnattr_setflags(&attributes, static_cast<short>(flags));

    pid_t pid = 0;
    const int started =
        direct ? ::posix_spawnp(&pid, argv[0], nullptr, &attributes, argv.data(), environ)
               : ::posix_spawn(&pid, "/bin/sh", nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        return 0;
    }
    ChildWaiter waiter(pid);
    bool terminating = false;
    bool killed = false;
    std::chrono::steady_clock::time_point deadline;
    for (;;) {
        if (stop && stop->requested() && !terminating) {
            ::kill(-pid, SIGTERM);
            terminating = true;
            deadline = std::chrono::steady_clock::now() + grace;
        }
        const bool ended = waiter.waitSlice();
        // Whatever of the group outlives the grace period, or the program
        // itself, is killed; the unreaped program keeps the group's number ours.
        if (terminating && !killed && (ended || std::chrono::steady_clock::now() >= deadline)) {
            ::kill(-pid, SIGKILL);
            killed = true;
        }
        if (ended) {
            break;
        }
        ui.pumpEvents();
    }
    return ExitCodeOf(waiter.reap());
}

} // namespace

int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui)
{
    return Run(commandLine, direct, ui, nullptr, {});
}

int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui,
               const StopRequest& stop, std::chrono::milliseconds grace)
{
    return Run(commandLine, direct, ui, &stop, grace);
}

#endif

} // namespace brevol
