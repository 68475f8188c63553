#pragma once

#include <cstdint>

namespace brevol {

// Told how a long read is getting on; the window shows a progress dialog with
// Cancel. Called now and then (every few megabytes or thousands of rows).
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    // `done` of `total` (bytes, rows or cells; total may be 0 when unknown).
    // False cancels the read.
    virtual bool keepGoing(std::uint64_t done, std::uint64_t total) = 0;
};

} // namespace brevol
