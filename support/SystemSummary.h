#pragma once

#include <string>

namespace brevol {

// What the about box tells technical support about the computer, each field
// ready to show. A field whose source is missing or unreadable is "unknown";
// gathering never fails.
struct SystemSummary
{
    std::string processor;       // "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz (8 processors)"
    std::string operatingSystem; // "Debian GNU/Linux 12 (bookworm)"
    std::string kernel;          // "Linux 6.1.0-18-amd64 (x86_64)"
    std::string freeMemory;      // "3,842 MB available of 15,872 MB"
};

// The running kernel as uname names it.
struct KernelIdentity
{
    std::string name;    // "Linux"
    std::string release; // "6.1.0-18-amd64"
    std::string machine; // "x86_64"
};

KernelIdentity RunningKernel();

// Reads <root>/proc/cpuinfo, <root>/etc/os-release (or, without it,
// <root>/usr/lib/os-release) and <root>/proc/meminfo. Tests point `root` at a
// folder of sample files; the running system is root "/".
SystemSummary GatherSystemSummary(const std::string& root, const KernelIdentity& kernel);

// The summary of the running system.
SystemSummary GatherSystemSummary();

} // namespace brevol
