#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace pattern {

// Replaces a file's content all at once through the shared atomic writer
// (fileio/AtomicFile.h: temporary file beside the target, flushed, renamed
// over it; links followed; a target that is not a regular file refused),
// with the pattern program's wording of a failure.
class AtomicFileWriter
{
public:
    enum class Step
    {
        Create,
        Write,
        Flush,
        Rename
    };

    // Lets tests make a step fail as a full disk or a locked file would: the
    // hook returns 0 to let the step run, or the errno value it fails with.
    using FaultHook = std::function<int(Step)>;

    explicit AtomicFileWriter(FaultHook faultHook = {});

    // Throws std::runtime_error naming the file and the reason.
    void Write(const std::filesystem::path& target, std::string_view bytes) const;

private:
    int InjectedError(Step step) const { return m_faultHook ? m_faultHook(step) : 0; }

    FaultHook m_faultHook;
};

} // namespace pattern
