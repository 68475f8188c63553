#pragma once

#include "fileio/FileFaults.h"
#include "support/ScreenSize.h"

#include <string>
#include <variant>
#include <vector>

namespace brevol {

// Small named values kept between runs, addressed by section and key, in one
// of two backends:
//  - an INI file ("HLV.INI" and the like). A name without a folder lives in
//    the user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
//    Section and key names match without regard to case; values read back
//    trimmed of blanks and of one pair of enclosing quotes.
//  - the per-user "registry" branch Software\Halvard Systems\<store>\<section>,
//    kept in <configuration folder>/Halvard Systems/<store>.ini with the
//    section as the INI section. Values come back exactly as written.
// Every failure is silent: reads fall back to the default, a failed write
// leaves the old value. Writes replace the file atomically under a lock, so
// two instances writing at once keep each other's keys.

// Where a value is kept. Each mode keeps the number it has always had.
enum class StoreMode
{
    Registry = 0,
    IniOrRegistry = 1, // INI when a file is named, else registry
    Ini = -1,          // INI always; no name means the program's own
};

// How each element of a value is converted. Each type keeps the number it
// has always had.
enum class SettingType
{
    Int16 = 2,      // -32768 .. 32767, halves round to even
    Int32 = 3,      // -2147483647 .. 2147483647
    Single = 4,     // single-precision real
    Double = 5,     // double-precision real
    Text = 8,       // element stays text
    Position = 10,  // single-precision, clamped to the screen
    WholeText = 11, // the whole value unsplit, "~" meaning empty
    Bool = 12,      // non-zero number, "true" or "false"
};

// One converted element: an integer (Int16, Int32), a real (Single, Double,
// Position), a truth value (Bool) or a text (Text, WholeText).
using SettingValue = std::variant<std::string, long long, double, bool>;

// Convenience views of an element whatever it holds: numbers from text read
// as "." decimals (0 when not numeric), text of numbers in shortest form.
double SettingNumber(const SettingValue& value);
int SettingInt(const SettingValue& value);
std::string SettingText(const SettingValue& value);

// Reads section/key and fills target[0 .. count-1] (growing the list to
// `count` when it is shorter). `defaultValue` is a value text supplying every
// element the store does not. `screen` is what Position values are clamped
// to.
void ReadSetting(const std::string& section, const std::string& key,
                 const std::string& defaultValue, const std::string& storeFile,
                 std::vector<SettingValue>& target, int count, SettingType valueType,
                 StoreMode storeMode = StoreMode::IniOrRegistry,
                 const std::string& listSeparator = ",", const std::string& decimalSeparator = ".",
                 bool convertDecimal = false, ScreenSize screen = kFallbackScreen);

// ReadSetting on an INI file (mode Ini, separator ",", decimal ".", no conversion).
void ReadIniSetting(const std::string& section, const std::string& key,
                    const std::string& defaultValue, const std::string& storeFile,
                    std::vector<SettingValue>& target, int count, SettingType valueType);

// Stores `value` unchanged (elements holding the separator are not quoted).
// The INI backend writes tabs as "<~~tab~~>" and cuts values longer than
// 32000 characters at the last list separator within them. `faults` fails
// the file's atomic replacement for tests.
void WriteSetting(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& storeFile, StoreMode storeMode = StoreMode::IniOrRegistry,
                  const std::string& listSeparator = ",", FileFaults& faults = NoFileFaults());

// The resolved store name for `storeFile` and `storeMode`; turns IniOrRegistry
// into Ini (a file was named) or Registry (none was). Non-registry names get
// ".INI" when they have no extension.
std::string SettingsFileName(const std::string& storeFile, StoreMode& storeMode);

// Splits and converts a value text into target[0 .. count-1]; elements the
// value lacks come from `defaultText`. Position clamps left, top, width and
// height to `screen`.
void ParseSettingValue(const std::string& value, int count, const std::string& defaultText,
                       std::vector<SettingValue>& target, SettingType valueType,
                       const std::string& listSeparator = ",",
                       const std::string& decimalSeparator = ".", bool convertDecimal = false,
                       ScreenSize screen = kFallbackScreen);

// The text before its first NUL character, or the whole text.
std::string TrimAtNull(const std::string& text);

// Where the stores live, for callers that show or clean them: the user's
// configuration folder, and the files behind an INI store name and behind the
// registry branch of a store.
std::string SettingsConfigFolder();
std::string IniStorePath(const std::string& iniFileName);
std::string RegistryStorePath(const std::string& storeName);

} // namespace brevol
