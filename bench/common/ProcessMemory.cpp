#include "ProcessMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brevol::bench {

namespace {

// A "Vm…:" line of /proc/self/status in bytes; 0 where /proc cannot tell.
long long StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = field + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atoll(line.c_str() + prefix.size()) * 1024;
        }
    }
    return 0;
}

} // namespace

long long PeakResidentBytes()
{
    return StatusBytes("VmHWM");
}

long long ResidentBytes()
{
    return StatusBytes("VmRSS");
}

void ResetPeakMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    // Writing 5 resets the kernel's VmHWM to the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace brevol::bench
