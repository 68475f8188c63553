/*
 * Writes a file through brevol::ReplaceFileAtomically and turns each fault it reports into a
 * std::runtime_error in the pattern program's wording. For a single Write, HookFaults carries the
 * optional test hook into the shared writer's fault seam, and Reason turns an outcome's errno
 * value into text.
 */
#include "pattern/AtomicFileWriter.h"

#include "fileio/AtomicFile.h"
#include "fileio/FileFaults.h"

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace pattern {

namespace {

// The fault hook seen as the shared writer's fault seam.
class HookFaults final : public brevol::FileFaults
{
public:
    // Holds the hook by reference, so it must not outlive the writer; Write keeps it on the stack
    // for one call.
    explicit HookFaults(const AtomicFileWriter::FaultHook& hook) : m_hook(hook) {}

    int take(brevol::FileStep step) override
    {
        // An empty hook, or a step with no counterpart in Step, returns 0 and lets the step run.
        if (!m_hook) {
            return 0;
        }
        switch (step) {
        case brevol::FileStep::Create:
            return m_hook(AtomicFileWriter::Step::Create);
        case brevol::FileStep::Write:
            return m_hook(AtomicFileWriter::Step::Write);
        case brevol::FileStep::Flush:
            return m_hook(AtomicFileWriter::Step::Flush);
        case brevol::FileStep::Rename:
            return m_hook(AtomicFileWriter::Step::Rename);
        default:
            return 0;
        }
    }

private:
    const AtomicFileWriter::FaultHook& m_hook;
};

std::string Reason(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

} // namespace

AtomicFileWriter::AtomicFileWriter(FaultHook faultHook) : m_faultHook(std::move(faultHook)) {}

void AtomicFileWriter::Write(const std::filesystem::path& target, std::string_view bytes) const
{
    HookFaults faults(m_faultHook);
    const brevol::ReplaceOutcome outcome =
        brevol::ReplaceFileAtomically(target.string(), bytes, faults);
    // Create and write faults concern the temporary file, so their messages name it by the target
    // it sits beside; a rename fault names the target itself.
    const std::string beside = "a temporary file beside " + outcome.target;
    switch (outcome.fault) {
    case brevol::ReplaceFault::None:
        return;
    case brevol::ReplaceFault::NotRegular:
        throw std::runtime_error("cannot replace " + outcome.target + ": it is not a regular file");
    case brevol::ReplaceFault::Create:
        throw std::runtime_error("cannot create " + beside + ": " + Reason(outcome.error));
    case brevol::ReplaceFault::Write:
        throw std::runtime_error("cannot write " + beside + ": " + Reason(outcome.error));
    case brevol::ReplaceFault::Rename:
        throw std::runtime_error("cannot replace " + outcome.target + ": " + Reason(outcome.error));
    }
}

} // namespace pattern
