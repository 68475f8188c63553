#pragma once

#include "support/Prompt.h"
#include "support/Settings.h"
#include "tests/common/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace brevol::test {

// Records the messages shown and answers OK.
class RecordingPrompt : public Prompt
{
public:
    struct Shown
    {
        std::string text;
        std::string title;
        PromptIcon icon;
    };
    PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                     PromptButtons) override
    {
        shown.push_back({text, title, icon});
        return PromptAnswer::Ok;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const Shown& s : shown) {
            all.push_back(s.text);
        }
        return all;
    }
    std::vector<Shown> shown;
};

// Settings go to a folder of their own for the test's life.
class ScratchSettings
{
public:
    ScratchSettings() { ::setenv("XDG_CONFIG_HOME", m_folder.path().c_str(), 1); }
    ~ScratchSettings() { ::unsetenv("XDG_CONFIG_HOME"); }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    static std::string Read(const std::string& section, const std::string& key)
    {
        std::vector<SettingValue> value;
        ReadSetting(section, key, "~", "", value, 1, kValueWholeText);
        return SettingText(value[0]);
    }

private:
    ScratchFolder m_folder;
};

} // namespace brevol::test
