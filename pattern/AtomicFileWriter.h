#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace pattern {

// Replaces a file's content all at once: the bytes go to a temporary file in
// the same folder, which is flushed to disk and then renamed over the target.
// A failure at any step removes the temporary file and leaves the target as
// it was. The temporary file gets an unpredictable name and is created
// exclusively, so nothing planted at a name (a link least of all) is ever
// written through; temporary files left by a writer that was killed are
// removed once it is gone. A target that is a symbolic link stays one (the
// file it leads to is replaced), and a replaced file keeps its permissions.
// A target that exists and is not a regular file (a device, a pipe, a link to
// one) is refused and left as it is.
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
