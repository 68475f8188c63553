#pragma once

#include "fileio/FileFaults.h"

#include <cerrno>
#include <map>

namespace brevol::test {

// File faults a test injects: the next `times` attempts of a step fail with
// an error number, as a read-only folder, a full disk or a file in use would.
class InjectedFileFaults : public FileFaults
{
public:
    // times < 0: every attempt until cleared; errorNumber 0 or times 0 clears
    // the step.
    void inject(FileStep step, int errorNumber, int times = -1)
    {
        if (times == 0 || errorNumber == 0) {
            m_faults.erase(step);
            return;
        }
        m_faults[step] = Fault{errorNumber, times};
    }

    // Every attempt of `step` fails with the error a real failure of it
    // typically gives: permission denied for creating and renaming, disk full
    // for the others.
    void inject(FileStep step)
    {
        const bool denied = step == FileStep::Create || step == FileStep::Rename ||
                            step == FileStep::Delete || step == FileStep::Replace;
        inject(step, denied ? EACCES : ENOSPC);
    }

    void clear() { m_faults.clear(); }

    int take(FileStep step) override
    {
        const auto it = m_faults.find(step);
        if (it == m_faults.end()) {
            return 0;
        }
        const int errorNumber = it->second.errorNumber;
        if (it->second.remaining > 0 && --it->second.remaining == 0) {
            m_faults.erase(it);
        }
        return errorNumber;
    }

private:
    struct Fault
    {
        int errorNumber = 0;
        int remaining = 0; // < 0: until cleared
    };
    std::map<FileStep, Fault> m_faults;
};

} // namespace brevol::test
