#pragma once

#include "fileio/FileFaults.h"
#include "fileio/Result.h"

#include <optional>
#include <string>

namespace brevol {

// The INI layout behind both settings backends: "[section]" lines and
// "key=value" lines. Section and key names match without regard to case and
// blanks around them; the first match wins. Line breaks inside a value are
// kept as "<~~cr~~>" and "<~~lf~~>" so that a value never spills onto a line
// of its own.

// How a found value comes back.
enum class IniValueStyle
{
    Verbatim, // everything after the "=" (the registry stand-in)
    Profile,  // trimmed of blanks and of one pair of enclosing quotes
};

struct IniValue
{
    std::string text;
    bool strippedDoubleQuotes = false; // Profile style removed a pair of "
};

// Looks up section/key in INI text.
std::optional<IniValue> FindIniValue(const std::string& contents, const std::string& section,
                                     const std::string& key, IniValueStyle style);

// The INI text with section/key set to `value`: an existing key line is
// replaced, a new key goes after the last entry of its section, a new section
// goes at the end. Every other line stays as it was.
std::string SetIniValue(const std::string& contents, const std::string& section,
                        const std::string& key, const std::string& value);

// Reads section/key from the file at `path`; nothing when the file, the
// section or the key is missing or the file cannot be read.
std::optional<IniValue> ReadIniFileValue(const std::string& path, const std::string& section,
                                         const std::string& key, IniValueStyle style);

// Sets section/key in the file at `path`, creating the file when needed. The
// read-modify-write runs under an exclusive lock on the file's folder and
// replaces the file atomically. On any failure the file is unchanged.
Result WriteIniFileValue(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& value,
                         FileFaults& faults = NoFileFaults());

} // namespace brevol
