#pragma once

#include "project/EngineLauncher.h"

#include <chrono>

namespace brevol {

// The engine as a program of its own, started directly (no shell) with
// RunAndWait. A stopped engine and the processes it started get `grace` to
// end by themselves before they are killed.
class ProcessEngineLauncher : public EngineLauncher
{
public:
    explicit ProcessEngineLauncher(std::chrono::milliseconds grace = std::chrono::seconds(3))
        : m_grace(grace)
    {}

    int run(const std::string& commandLine, UserInterface& ui, const StopRequest& stop) override;

private:
    std::chrono::milliseconds m_grace;
};

} // namespace brevol
