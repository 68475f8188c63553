// Any bytes as a settings file: the first line names a section, the second a
// key, the third a value, the rest is the INI text. Looking up must not
// crash; setting the key and looking it up again must give the value back
// (values are kept on one line); the value text converts as each setting
// type.

#include "support/IniFile.h"
#include "support/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string TakeLine(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    const std::string line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string section = TakeLine(rest);
    const std::string key = TakeLine(rest);
    const std::string value = TakeLine(rest);
    const std::string contents(rest);

    for (const auto style : {brevol::IniValueStyle::Verbatim, brevol::IniValueStyle::Profile}) {
        brevol::FindIniValue(contents, section, key, style);
    }
    const std::string updated = brevol::SetIniValue(contents, section, key, value);
    const auto found = brevol::FindIniValue(updated, section, key, brevol::IniValueStyle::Verbatim);
    if (!found || found->text != value) {
        // Only names that an INI line cannot hold, and values that spell out
        // the line-break marks themselves, may fail to read back.
        const bool awkward = section.find_first_of("[]\r\n=;") != std::string::npos ||
                             key.find_first_of("[]\r\n=;") != std::string::npos ||
                             value.find("<~~cr~~>") != std::string::npos ||
                             value.find("<~~lf~~>") != std::string::npos;
        if (!awkward) {
            std::abort();
        }
    }
    for (const auto type :
         {brevol::SettingType::Int16, brevol::SettingType::Int32, brevol::SettingType::Single,
          brevol::SettingType::Double, brevol::SettingType::Text, brevol::SettingType::Position,
          brevol::SettingType::WholeText, brevol::SettingType::Bool}) {
        std::vector<brevol::SettingValue> target;
        brevol::ParseSettingValue(value, 4, "1,2,3,4", target, type);
        if (target.size() < (type == brevol::SettingType::WholeText ? 1u : 4u)) {
            std::abort();
        }
    }
    return 0;
}
