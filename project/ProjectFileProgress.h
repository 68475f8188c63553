#pragma once

#include <cstdint>

namespace brevol {

// Told how the reading of a project file is getting on, every megabyte or
// so; the workbench shows a progress dialog with Cancel.
class ProjectFileProgress
{
public:
    virtual ~ProjectFileProgress() = default;
    // `done` of `total` bytes. False cancels the reading.
    virtual bool keepGoing(std::uint64_t done, std::uint64_t total) = 0;
};

// Goes on whatever: for callers that show no progress.
ProjectFileProgress& NoProjectFileProgress();

} // namespace brevol
