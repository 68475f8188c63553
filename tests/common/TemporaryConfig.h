#pragma once

#include "common/ScratchFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace brevol::test {

// Points the settings store at a fresh configuration folder
// ($XDG_CONFIG_HOME) for the lifetime of the object, so remembered positions
// and folders start empty; the previous setting comes back afterwards.
class TemporaryConfig
{
public:
    TemporaryConfig()
    {
        if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
            m_previous = previous;
        }
        ::setenv("XDG_CONFIG_HOME", m_folder.path().c_str(), 1);
    }
    ~TemporaryConfig()
    {
        if (m_previous) {
            ::setenv("XDG_CONFIG_HOME", m_previous->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    TemporaryConfig(const TemporaryConfig&) = delete;
    TemporaryConfig& operator=(const TemporaryConfig&) = delete;

    const ScratchFolder& folder() const { return m_folder; }

private:
    ScratchFolder m_folder;
    std::optional<std::string> m_previous;
};

} // namespace brevol::test
