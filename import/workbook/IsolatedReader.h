#pragma once

#include "import/ImportProgress.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace brevol {

// Runs a reader of files we cannot trust in a child process: whatever a
// damaged or hostile file makes it do (read out of bounds, loop, take all
// memory, crash), the program only sees the child fail. The child writes its
// findings into a pipe; the parent takes them in as they come, polling the
// progress (so Cancel works) and ending the child when it runs out of time or
// the parent wants no more.
struct IsolationLimits
{
    int seconds = 120; // wall-clock time of the child
    std::uint64_t memoryBytes = std::uint64_t(4)
                                << 30;    // its address space, where it can be limited
    std::string subject = "the workbook"; // what the messages call the file being read
};

struct IsolatedOutcome
{
    bool ok = false;        // the child ended normally and the consumer took everything
    bool cancelled = false; // the progress said stop
    std::string message;    // why not
};

// `work(fd)` runs in the child and writes to `fd`; `consume(bytes)` gets what
// it writes, in pieces, and returns false to stop it. `position()` tells the
// progress how far the child got (done, total).
IsolatedOutcome
RunIsolated(const std::function<bool(int fd)>& work,
            const std::function<bool(std::string_view bytes)>& consume,
            const IsolationLimits& limits, ImportProgress& progress,
            const std::function<std::pair<std::uint64_t, std::uint64_t>()>& position);

// Writes all of `bytes` to `fd`; false when the reader went away.
bool WriteAll(int fd, std::string_view bytes);

} // namespace brevol
