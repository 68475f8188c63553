/*
 * Reads and writes small named settings in one of two INI-file stores and turns each stored value
 * into typed elements. SettingsFileName first settles the store name and turns IniOrRegistry into
 * Ini or Registry. IniStorePath or RegistryStorePath then resolve that name to a file in the
 * configuration folder, matching an existing file's name without regard to case. ReadSetting
 * fetches the raw text, undoes the INI-side encoding (NUL cut, tab code, stripped quotes) and
 * hands it to ParseSettingValue, which splits it, fills gaps from the default text and converts
 * each element. WriteSetting encodes and shortens a value for the INI store and creates the folder
 * before writing.
 */
#include "support/Settings.h"

#include "support/FileUtils.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"
#include "text/DelimitedText.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace brevol {

namespace {

namespace fs = std::filesystem;

// Name of the folder, inside the configuration folder, that holds the registry-style stores.
const char* const kCompany = "Halvard Systems";
// Stands in for a tab in INI values: WriteSetting turns tabs into it and ReadSetting turns it back
// into a tab.
const char* const kTabCode = "<~~tab~~>";
// Longest value text WriteSetting passes to an INI store; longer text is cut back, at a list
// separator when one lies in range.
constexpr std::size_t kWriteLimit = 32000;
// A profile value this long did not fit the largest read buffer; it is used
// as read, without quote restoration or tab decoding.
constexpr std::size_t kReadLimit = 32767;

// A name with a folder part is used as given instead of being resolved in the configuration
// folder; on Windows a backslash or drive colon also counts as a folder part.
bool HasFolder(const std::string& name)
{
#ifdef _WIN32
    return name.find_first_of("\\/:") != std::string::npos;
#else
    return name.find('/') != std::string::npos;
#endif
}

// A bare name resolves in `folder`, matching an existing file without regard
// to case so that "HLV.INI" finds a hand-made "hlv.ini".
std::string ResolveInFolder(const fs::path& folder, const std::string& name)
{
    // Errors leave `ec` set and are otherwise ignored: a failed check reads as "not there", and a
    // failed listing skips the loop, so the result falls through to the exact path.
    std::error_code ec;
    const fs::path exact = folder / name;
    if (fs::exists(exact, ec)) {
        return exact.string();
    }
    // The folder is scanned in directory order, and the first entry whose lowercased name equals
    // the lowercased wanted name wins.
    const std::string wanted = Lower(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == wanted) {
            return it->path().string();
        }
    }
    // When nothing matches, the exact spelling is returned, so a later write creates the file
    // under the name as given.
    return exact.string();
}

// A number written with "." decimals, blanks around it allowed; no hex,
// infinities or NaN.
std::optional<double> ReadNumber(const std::string& element)
{
    // Example: " -1.5 " trims to "-1.5", passes the first-character check after its sign, and
    // reads as -1.5. A text of only blanks gives nothing.
    std::string text = element;
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // After an optional sign, the first character must be a digit or '.', so "inf", "nan" and
    // other words fail before from_chars sees them.
    std::size_t start = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (start >= text.size() ||
        !(std::isdigit(static_cast<unsigned char>(text[start])) || text[start] == '.')) {
        return std::nullopt;
    }
    // from_chars does not accept a leading '+', so it is dropped here; a leading '-' is left for
    // from_chars to read.
    if (text[0] == '+') {
        text.erase(0, 1);
    }
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    // The whole text must be consumed, so "1.5x" fails; a value outside the double range sets `ec`
    // and also fails.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// What Convert needs to know about one setting: the element type, and whether and how to map a
// stored decimal separator to '.'.
struct ConversionRules
{
    SettingType valueType;
    std::string decimalSeparator;
    bool convertDecimal;
};

// Converts one element by the value type into `out`; false when it does not
// convert or lies outside the type's range.
bool Convert(const std::string& element, const ConversionRules& rules, SettingValue& out)
{
    const SettingType type = rules.valueType;
    const bool real =
        type == SettingType::Single || type == SettingType::Double || type == SettingType::Position;
    std::string text = element;
    if (real && rules.convertDecimal && !rules.decimalSeparator.empty()) {
        // Numbers are read with "." whatever the user's locale, so a stored
        // separator of any kind is turned into ".".
        text = ReplaceText(text, rules.decimalSeparator, ".");
    }
    switch (type) {
    case SettingType::Int16:
    case SettingType::Int32: {
        const auto number = ReadNumber(text);
        if (!number) {
            return false;
        }
        // Example under the default rounding mode: 2.5 becomes 2 and 3.5 becomes 4. The range
        // check is applied to the rounded value, so 32767.4 passes as Int16 and 32767.6 fails.
        const double rounded = std::nearbyint(*number); // halves to even
        const double limit = type == SettingType::Int16 ? 32767.0 : 2147483647.0;
        const double lowest = type == SettingType::Int16 ? -32768.0 : -2147483647.0;
        if (rounded < lowest || rounded > limit) {
            return false;
        }
        out.emplace<long long>(static_cast<long long>(rounded));
        return true;
    }
    case SettingType::Single:
    case SettingType::Position:
    case SettingType::Double: {
        const auto number = ReadNumber(text);
        // The limit is checked on the double as read. Single and Position then pass through float,
        // so 0.1 is stored as the nearest float value widened back to double.
        const double limit = type == SettingType::Double ? 1.79e308 : 3.4e38;
        if (!number || std::fabs(*number) > limit) {
            return false;
        }
        out.emplace<double>(type == SettingType::Double
                                ? *number
                                : static_cast<double>(static_cast<float>(*number)));
        return true;
    }
    case SettingType::Bool: {
        // Any number counts, so "0" gives false and "-1" or "2.5" give true. Otherwise only the
        // words true and false are taken, in any case and with blanks around them.
        if (const auto number = ReadNumber(text)) {
            out.emplace<bool>(*number != 0.0);
            return true;
        }
        const std::string word = Lower(std::string(TrimSpaces(text)));
        if (word == "true" || word == "false") {
            out.emplace<bool>(word == "true");
            return true;
        }
        return false;
    }
    // Text and every other type keep the original element, without the decimal replacement, and
    // always succeed.
    default:
        out.emplace<std::string>(element);
        return true;
    }
}

// A default that does not convert either is the caller's mistake; it reads
// as zero (or false) rather than ending the program.
SettingValue ZeroOf(SettingType valueType)
{
    switch (valueType) {
    case SettingType::Int16:
    case SettingType::Int32:
        return SettingValue(0LL);
    case SettingType::Single:
    case SettingType::Double:
    case SettingType::Position:
        return SettingValue(0.0);
    case SettingType::Bool:
        return SettingValue(false);
    default:
        return SettingValue(std::string());
    }
}

// Takes up to `maxCount` fields from `text` with NextCsvField, stepping past a closing quote and
// then the separator left at the front of the rest after each field. It stops early when a field
// comes back empty and nothing remains, so an empty text gives no elements; an empty field with
// text after it is kept.
std::vector<std::string> SplitElements(const std::string& text, const std::string& separator,
                                       std::size_t maxCount)
{
    std::vector<std::string> elements;
    std::string rest = text;
    while (elements.size() < maxCount) {
        std::string field;
        NextCsvField(rest, separator, field);
        if (!rest.empty() && rest.front() == '"') {
            rest.erase(0, 1);
        }
        if (!separator.empty() && rest.compare(0, separator.size(), separator) == 0) {
            rest.erase(0, separator.size());
        }
        if (field.empty() && rest.empty()) {
            break;
        }
        elements.push_back(field);
    }
    return elements;
}

// Clamps the first four Position elements (left, top, width, height) to the range 0 up to a limit.
// Left may reach the screen width less 500, top the height less 400, and width and height the full
// screen. With the 15360 x 11520 fallback screen, a left of 20000 becomes 14860. A negative limit
// on a tiny screen is raised to 0. The elements hold doubles because Convert and ZeroOf give
// doubles for Position.
void ClampToScreen(std::vector<SettingValue>& target, int count, ScreenSize screen)
{
    const double limits[4] = {
        static_cast<double>(screen.width) - 500, static_cast<double>(screen.height) - 400,
        static_cast<double>(screen.width), static_cast<double>(screen.height)};
    for (int i = 0; i < std::min(count, 4); ++i) {
        double& v = std::get<double>(target[static_cast<std::size_t>(i)]);
        v = std::clamp(v, 0.0, std::max(0.0, limits[i]));
    }
}

// A trailing ".ini" in any case is dropped, so "Tool.INI" and "Tool" name the same registry store.
std::string RegistryName(std::string name)
{
    if (EndsWithIgnoringCase(name, ".ini")) {
        name.erase(name.size() - 4);
    }
    return name;
}

} // namespace

// Integers and reals convert directly, true gives -1 and false gives 0, and text is read with
// ReadNumber, giving 0 when it is not a plain number.
double SettingNumber(const SettingValue& value)
{
    if (const auto* i = std::get_if<long long>(&value)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        return *d;
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? -1.0 : 0.0;
    }
    return ReadNumber(std::get<std::string>(value)).value_or(0.0);
}

int SettingInt(const SettingValue& value)
{
    // Rounds first, then clamps to the int range before the cast, so 3e10 becomes 2147483647
    // instead of overflowing.
    const double number = std::nearbyint(SettingNumber(value));
    return static_cast<int>(std::clamp(number, -2147483648.0, 2147483647.0));
}

std::string SettingText(const SettingValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    if (const auto* i = std::get_if<long long>(&value)) {
        return std::to_string(*i);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "True" : "False";
    }
    // Doubles print in the shortest form that reads back exactly, so 0.1 gives "0.1"; a conversion
    // error gives an empty text.
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
    return ec == std::errc() ? std::string(buffer, ptr) : std::string();
}

std::string TrimAtNull(const std::string& text)
{
    // Without a NUL, find returns npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

std::string SettingsConfigFolder()
{
#ifdef _WIN32
    // On Windows, the application-data folder is used when it is set and not empty; otherwise the
    // working folder is used.
    if (const char* appData = std::getenv("APPDATA"); appData && *appData) {
        return appData;
    }
    return ".";
#else
    // XDG_CONFIG_HOME counts only when it is an absolute path. Otherwise ~/.config is used, and
    // the working folder as a last resort.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".config").string();
    }
    return ".";
#endif
}

std::string IniStorePath(const std::string& iniFileName)
{
    if (HasFolder(iniFileName)) {
        return iniFileName;
    }
    return ResolveInFolder(SettingsConfigFolder(), iniFileName);
}

std::string RegistryStorePath(const std::string& storeName)
{
    // The store name loses any ".ini" and any folder part, then gets ".ini" back inside the
    // company folder, matched there without regard to case.
    const std::string name = FileNamePart(RegistryName(storeName));
    return ResolveInFolder(fs::path(SettingsConfigFolder()) / kCompany, name + ".ini");
}

// Example: with no store file and no help file, the program name names the store; in IniOrRegistry
// mode that means Registry, so no extension is added. A named "tool" in Ini mode becomes
// "tool.INI", while "tool.cfg" keeps its extension.
std::string SettingsFileName(const std::string& storeFile, StoreMode& storeMode)
{
    std::string name;
    if (!storeFile.empty()) {
        name = TrimSpaces(storeFile);
        if (storeMode == StoreMode::IniOrRegistry) {
            storeMode = StoreMode::Ini;
        }
    } else {
        // When a help file is set, its base name (without folder and extension) names the store.
        name = HelpFile().empty() ? ProgramName() : StripExtension(FileNamePart(HelpFile()));
        name = std::string(TrimSpaces(name));
        if (storeMode == StoreMode::IniOrRegistry) {
            storeMode = StoreMode::Registry;
        }
    }
    if (storeMode != StoreMode::Registry && StripExtension(name) == name) {
        name += ".INI";
    }
    return name;
}

void ParseSettingValue(const std::string& value, int count, const std::string& defaultText,
                       std::vector<SettingValue>& target, SettingType valueType,
                       const std::string& listSeparator, const std::string& decimalSeparator,
                       bool convertDecimal, ScreenSize screen)
{
    // WholeText fills only element 0 and ignores `count`. An empty value means the default text,
    // and "~" means an empty text.
    if (valueType == SettingType::WholeText) {
        if (target.empty()) {
            target.resize(1);
        }
        if (value.empty()) {
            target[0] = defaultText;
        } else {
            target[0] = value == "~" ? std::string() : value;
        }
        return;
    }
    // For the other types, a count of zero or less leaves `target` untouched.
    if (count <= 0) {
        return;
    }
    const auto wanted = static_cast<std::size_t>(count);
    if (target.size() < wanted) {
        target.resize(wanted);
    }
    const std::string separator = listSeparator.empty() ? "," : listSeparator;
    // The default text is split the same way and padded with empty texts up to `count`, so every
    // index has a default even when the default text holds fewer elements.
    std::vector<std::string> defaults = SplitElements(defaultText, separator, wanted);
    defaults.resize(wanted);
    std::vector<std::string> elements = SplitElements(value, separator, wanted);
    // Missing trailing elements come from the defaults. For example, a one-element value with a
    // three-element default gives the value's element followed by the default's second and third.
    for (std::size_t i = elements.size(); i < wanted; ++i) {
        elements.push_back(defaults[i]);
    }

    const ConversionRules rules{valueType, decimalSeparator, convertDecimal};
    for (std::size_t i = 0; i < wanted; ++i) {
        // Each element falls back in turn: its own text, then the matching default element, then
        // the type's zero. Elements of `target` past `count` are left unchanged.
        if (!Convert(elements[i], rules, target[i]) && !Convert(defaults[i], rules, target[i])) {
            target[i] = ZeroOf(valueType);
        }
    }
    if (valueType == SettingType::Position) {
        ClampToScreen(target, count, screen);
    }
}

void ReadSetting(const std::string& section, const std::string& key,
                 const std::string& defaultValue, const std::string& storeFile,
                 std::vector<SettingValue>& target, int count, SettingType valueType,
                 StoreMode storeMode, const std::string& listSeparator,
                 const std::string& decimalSeparator, bool convertDecimal, ScreenSize screen)
{
    // The mode is copied so SettingsFileName can resolve IniOrRegistry without touching the
    // caller's argument.
    StoreMode mode = storeMode;
    const std::string name = SettingsFileName(storeFile, mode);
    std::optional<std::string> found;
    // The registry store is read verbatim, and only the NUL cut applies. A missing key leaves
    // `found` empty, so the default is parsed.
    if (mode == StoreMode::Registry) {
        if (auto stored =
                ReadIniFileValue(RegistryStorePath(name), section, key, IniValueStyle::Verbatim)) {
            found = TrimAtNull(stored->text);
        }
    } else {
        // Profile style trims the value and may strip one pair of enclosing quotes, reporting that
        // in strippedDoubleQuotes. A missing key reads as the default text, which then passes
        // through the same steps.
        auto stored = ReadIniFileValue(IniStorePath(name), section, key, IniValueStyle::Profile);
        IniValue read = stored ? *stored : IniValue{defaultValue, false};
        std::string text = TrimAtNull(read.text);
        if (text.size() >= kReadLimit) {
            text.resize(kReadLimit);
            found = text;
        } else if (!text.empty()) {
            // Only a pair the reader took off is put back, and only when the
            // list reader needs it to keep a quoted element whole.
            if (read.strippedDoubleQuotes && text.find(listSeparator) != std::string::npos &&
                text.find('"') != std::string::npos) {
                text = "\"" + text + "\"";
            }
            found = ReplaceText(text, kTabCode, "\t", 1);
        }
    }
    // An empty profile value also leaves `found` empty, so the default text is parsed. Whatever is
    // found is trimmed of blanks before parsing.
    const std::string value = found ? std::string(TrimSpaces(TrimAtNull(*found))) : defaultValue;
    ParseSettingValue(value, count, defaultValue, target, valueType, listSeparator,
                      decimalSeparator, convertDecimal, screen);
}

void ReadIniSetting(const std::string& section, const std::string& key,
                    const std::string& defaultValue, const std::string& storeFile,
                    std::vector<SettingValue>& target, int count, SettingType valueType)
{
    ReadSetting(section, key, defaultValue, storeFile, target, count, valueType, StoreMode::Ini,
                ",", ".", false);
}

void WriteSetting(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& storeFile, StoreMode storeMode,
                  const std::string& listSeparator, FileFaults& faults)
{
    StoreMode mode = storeMode;
    const std::string name = SettingsFileName(storeFile, mode);
    std::error_code ec;
    // The registry store is written as given, after its folder is created; a folder-creation error
    // is ignored.
    if (mode == StoreMode::Registry) {
        const fs::path path = RegistryStorePath(name);
        fs::create_directories(path.parent_path(), ec);
        WriteIniFileValue(path.string(), section, key, value, faults);
        return;
    }
    std::string text = ReplaceText(value, "\t", kTabCode);
    // Example: a 32010-character value with "," separators is cut at the last "," starting before
    // position 32000, which drops that separator and the partial element after it. With no
    // separator in range, the value is cut at exactly 32000 characters.
    if (text.size() > kWriteLimit) {
        const std::size_t cut =
            listSeparator.empty() ? std::string::npos : text.rfind(listSeparator, kWriteLimit - 1);
        text.resize(cut == std::string::npos ? kWriteLimit : cut);
    }
    // Only a bare name resolves into the configuration folder, so only then is that folder
    // created.
    if (!HasFolder(name)) {
        fs::create_directories(SettingsConfigFolder(), ec);
    }
    WriteIniFileValue(IniStorePath(name), section, key, text, faults);
}

} // namespace brevol
