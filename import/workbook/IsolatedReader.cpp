/*
 * Runs a caller's reading function apart from the main work and streams its output back to a
 * consumer while polling progress. On POSIX the work runs in a forked child that writes into a
 * pipe, under CPU, address-space and wall-clock limits. The parent's loop reads, consumes, checks
 * cancel and the deadline, and finally reaps the child; success needs the child to exit with 0
 * after closing its end. On Windows the same work runs in this process into a temporary file,
 * which is then read back in pieces; of the limits, only the subject is used there.
 */
#include "import/workbook/IsolatedReader.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define BREVOL_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BREVOL_SANITIZED 1
#endif
#ifdef BREVOL_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace brevol {

#ifdef _WIN32

// Without fork the reader runs in this process, its answer going through a
// temporary file.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const int wrote = ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

IsolatedOutcome
RunIsolated(const std::function<bool(int fd)>& work,
            const std::function<bool(std::string_view bytes)>& consume,
            const IsolationLimits& limits, ImportProgress& progress,
            const std::function<std::pair<std::uint64_t, std::uint64_t>()>& position)
{
    IsolatedOutcome outcome;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        outcome.message = "no room for the reader's answer";
        return outcome;
    }
    // The work finishes before any progress check, so a cancel only stops the reading back.
    const bool worked = work(::_fileno(file));
    std::rewind(file);
    char buffer[64 * 1024];
    outcome.ok = worked;
    // Each 64 KiB piece asks progress first; a refusal there, or a false from consume, ends the
    // loop.
    for (std::size_t got; outcome.ok && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        const auto [done, total] = position();
        if (!progress.keepGoing(done, total)) {
            outcome.ok = false;
            outcome.cancelled = true;
        } else if (!consume(std::string_view(buffer, got))) {
            outcome.ok = false;
        }
    }
    std::fclose(file);
    if (!outcome.ok && outcome.message.empty()) {
        outcome.message = outcome.cancelled ? "cancelled" : limits.subject + " cannot be read";
    }
    return outcome;
}

#else

namespace {

constexpr int kPollMilliseconds = 100;

// The child's surroundings: no inherited crash handlers (a test harness's
// would report the child's crash as its own), nothing on stderr, bounded
// memory and time.
void PrepareChild(const IsolationLimits& limits)
{
#ifdef BREVOL_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    // These signals go back to their default actions, so a crash or SIGALRM ends the child and
    // shows up as a signal in the parent's waitpid.
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE, SIGALRM}) {
        std::signal(signal, SIG_DFL);
    }
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
#ifndef BREVOL_SANITIZED
    // Sanitizers reserve vast address ranges of their own; only plain builds
    // can bound the address space.
    const rlimit memory{static_cast<rlim_t>(limits.memoryBytes),
                        static_cast<rlim_t>(limits.memoryBytes)};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    // The soft CPU bound ends the child with SIGXCPU after limits.seconds of CPU time, at least 1;
    // the hard bound follows one second later with SIGKILL.
    const auto seconds = static_cast<rlim_t>(limits.seconds > 0 ? limits.seconds : 1);
    const rlimit cpu{seconds, seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
}

// Kills the child when asked, then waits for it so no zombie stays behind; EINTR restarts the
// wait.
void Reap(pid_t child, bool kill)
{
    if (kill) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        // A write broken by a signal is retried; a result of 0 or any other error ends the write
        // with false.
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

IsolatedOutcome
RunIsolated(const std::function<bool(int fd)>& work,
            const std::function<bool(std::string_view bytes)>& consume,
            const IsolationLimits& limits, ImportProgress& progress,
            const std::function<std::pair<std::uint64_t, std::uint64_t>()>& position)
{
    IsolatedOutcome outcome;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        outcome.message = "no pipe for the reader";
        return outcome;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        outcome.message = "the reader cannot be started";
        return outcome;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // The child closes the pipe's read end and leaves through _exit, so the parent's atexit
        // handlers and buffered stdio are not run a second time in the child.
        PrepareChild(limits);
        const bool done = work(pipeFds[1]);
        ::close(pipeFds[1]);
        ::_exit(done ? 0 : 1);
    }
    ::close(pipeFds[1]);
    // The parent has closed its write end just above; were it still open, read would never see end
    // of file after the child closes its own end.
    const int fd = pipeFds[0];
    // The wall-clock deadline is checked on every pass; the 100 ms poll bounds how late this check
    // and the cancel check can come.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    char buffer[64 * 1024];
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            outcome.message = limits.subject + " takes too long to read";
            break;
        }
        const auto [done, total] = position();
        if (!progress.keepGoing(done, total)) {
            outcome.cancelled = true;
            outcome.message = "cancelled";
            break;
        }
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, kPollMilliseconds);
        if (ready < 0 && errno != EINTR) {
            outcome.message = "the reader cannot be heard";
            break;
        }
        // A timeout or EINTR goes round the loop again, so the deadline and progress are checked
        // once more.
        if (ready <= 0) {
            continue;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            outcome.message = "the reader cannot be heard";
            break;
        }
        if (got == 0) {
            // The child closed its end: it is done, or it died.
            ::close(fd);
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            // ok is true only for a normal exit with status 0. A child ended by a signal (a crash,
            // the CPU limit, SIGPIPE) gets the "made its reader fail" message.
            outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!outcome.ok) {
                outcome.message = WIFSIGNALED(status) ? limits.subject + " made its reader fail"
                                                      : limits.subject + " cannot be read";
            }
            return outcome;
        }
        // When consume refuses, the loop ends; the child is then killed and its remaining output
        // is left unread.
        if (!consume(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            outcome.message = "the reader's answer was refused";
            break;
        }
    }
    ::close(fd);
    // Every break leaves a child that may still be running, so it is killed and reaped; outcome.ok
    // stays false.
    Reap(child, true);
    return outcome;
}

#endif

} // namespace brevol
