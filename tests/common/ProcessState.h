#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace brevol::test {

// Whether a process still runs: it exists and is not a zombie.
inline bool IsRunning(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Whether the process is gone within a few seconds. A signal is delivered
// after kill() returns, so a process just killed may still be seen running.
inline bool EndsSoon(int pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (IsRunning(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace brevol::test
