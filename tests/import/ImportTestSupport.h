/*
 * Helpers for the import tests. RecordingPrompt keeps every message shown and always answers Ok.
 * ScratchSettings reads back settings written while its temporary config is in place.
 */
#pragma once

#include "support/Prompt.h"
#include "support/Settings.h"
#include "tests/common/TemporaryConfig.h"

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
    // Returns only the texts, in the order they were shown.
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
class ScratchSettings : public TemporaryConfig
{
public:
    // Reads a single whole-text value for the given section and key and returns its text, so tests
    // can compare the ImportFormat entries that were saved.
    static std::string Read(const std::string& section, const std::string& key)
    {
        std::vector<SettingValue> value;
        ReadSetting(section, key, "~", "", value, 1, SettingType::WholeText);
        return SettingText(value[0]);
    }
};

} // namespace brevol::test
