// The process's own memory figures, for the benchmarks that print a peak.
#pragma once

namespace brevol::bench {

// Resident memory in bytes: the peak since the last ResetPeakMemory(), or
// since the start.
long long PeakResidentBytes();

// Resident memory in use now, in bytes.
long long ResidentBytes();

// Starts the peak over from the memory in use now, so it covers only what
// follows; memory the allocator kept but no longer uses is returned first.
void ResetPeakMemory();

} // namespace brevol::bench
