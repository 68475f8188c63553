/*
 * Reads and writes single key=value entries of INI-style settings files while keeping every other
 * byte, each line's own ending included. Contents are split into lines with their ends kept,
 * searched by section and key ignoring case and surrounding blanks, and joined back. CR and LF
 * inside values are written as text markers and turned back on reading, so a value always stays on
 * one line. A write locks the file's folder, reads the whole file, edits the entry in memory and
 * replaces the file atomically.
 */
#include "support/IniFile.h"

#include "fileio/AtomicFile.h"
#include "fileio/RegularFile.h"
#include "support/Settings.h"
#include "text/TextHelpers.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace brevol {

namespace {

namespace fs = std::filesystem;

struct Line
{
    std::string text; // without its end
    std::string end;  // "\r\n", "\n", "\r" or empty for a last line without one
};

// Example: "a\r\nb\nc" gives ("a","\r\n"), ("b","\n") and ("c",""). A lone CR ends a line by
// itself, and empty contents give no lines.
std::vector<Line> SplitLines(const std::string& contents)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < contents.size()) {
        const std::size_t at = contents.find_first_of("\r\n", start);
        if (at == std::string::npos) {
            lines.push_back({contents.substr(start), ""});
            break;
        }
        const std::size_t endLength =
            (contents[at] == '\r' && at + 1 < contents.size() && contents[at + 1] == '\n') ? 2 : 1;
        lines.push_back({contents.substr(start, at - start), contents.substr(at, endLength)});
        start = at + endLength;
    }
    return lines;
}

// Joining the split lines restores the original contents exactly, so an edit changes only the line
// it touches.
std::string JoinLines(const std::vector<Line>& lines)
{
    std::string out;
    for (const Line& line : lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string> SectionName(const std::string& line)
{
    // A line whose first non-blank character is "[" is a section header. Its name runs to the
    // first "]", or to the end when there is none, and is trimmed: "  [ Main ] x" gives "Main".
    const std::string trimmed(TrimBlanks(line));
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    const std::size_t close = trimmed.find(']');
    return std::string(TrimBlanks(std::string_view(trimmed).substr(
        1, close == std::string::npos ? std::string::npos : close - 1)));
}

// The key of a "key=value" line and where its value starts.
std::optional<std::pair<std::string, std::size_t>> KeyOf(const std::string& line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    // Only the first "=" splits the line, so a value may itself contain "=". The key is trimmed,
    // but the value is left untrimmed and begins just past the "=".
    return std::make_pair(std::string(TrimBlanks(line.substr(0, equals))), equals + 1);
}

std::string EncodeLineBreaks(const std::string& value)
{
    return ReplaceText(ReplaceText(value, "\r", "<~~cr~~>"), "\n", "<~~lf~~>");
}

std::string DecodeLineBreaks(const std::string& value)
{
    return ReplaceText(ReplaceText(value, "<~~cr~~>", "\r"), "<~~lf~~>", "\n");
}

// New lines use the first line end found in the file, or CR LF when the file has none, so
// additions match the file's existing style.
std::string PreferredLineEnd(const std::vector<Line>& lines)
{
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\r\n";
}

enum class ReadOutcome
{
    Read,
    Missing,
    Failed
};

ReadOutcome ReadWholeFile(const std::string& path, std::string& contents)
{
    std::error_code ec;
    // Only a confirmed missing file counts as Missing. Any other status result, an error included,
    // goes on to the read, which decides between Read and Failed.
    if (fs::status(path, ec).type() == fs::file_type::not_found) {
        return ReadOutcome::Missing;
    }
    // Settings are small; a file beyond this is not one of ours.
    constexpr std::uint64_t kMaxSettingsBytes = std::uint64_t(64) << 20;
    return ReadRegularFile(path, kMaxSettingsBytes, contents).ok ? ReadOutcome::Read
                                                                 : ReadOutcome::Failed;
}

// Holds an exclusive lock on a folder while it lives, serialising the
// read-modify-write of every settings file in it across processes.
class FolderLock
{
public:
    // On POSIX, flock on the opened folder waits until the lock is free and is retried when a
    // signal interrupts the wait. If the folder cannot be opened, locked() stays false. On Windows
    // no lock is taken and locked() is true.
    explicit FolderLock(const std::string& folder)
    {
#ifndef _WIN32
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            int rc = 0;
            do {
                rc = ::flock(m_fd, LOCK_EX);
            } while (rc != 0 && errno == EINTR);
            m_locked = rc == 0;
        }
#else
        (void)folder;
        m_locked = true;
#endif
    }
    ~FolderLock()
    {
#ifndef _WIN32
        if (m_fd >= 0) {
            ::close(m_fd); // releases the lock
        }
#endif
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const
    {
        return m_locked;
    }

private:
    int m_fd = -1;
    bool m_locked = false;
};

} // namespace

// Finds the first section with a matching name, stops at the next section header, and returns the
// first matching key inside it.
std::optional<IniValue> FindIniValue(const std::string& contents, const std::string& section,
                                     const std::string& key, IniValueStyle style)
{
    const std::string wantedSection(TrimBlanks(section));
    const std::string wantedKey(TrimBlanks(key));
    bool inSection = false;
    for (const Line& line : SplitLines(contents)) {
        if (const auto name = SectionName(line.text)) {
            if (inSection) {
                return std::nullopt; // only the first section of that name counts
            }
            inSection = EqualsIgnoringCase(*name, wantedSection);
            continue;
        }
        if (!inSection) {
            continue;
        }
        const auto entry = KeyOf(line.text);
        if (!entry || !EqualsIgnoringCase(entry->first, wantedKey)) {
            continue;
        }
        IniValue value;
        value.text = line.text.substr(entry->second);
        // Profile style trims the value and removes one pair of matching outer quotes: ` "x y" `
        // gives x y with strippedDoubleQuotes set, 'x' gives x with the flag left false, and a
        // lone quote stays as it is. Line-break markers are decoded only after the quotes are
        // removed.
        if (style == IniValueStyle::Profile) {
            value.text = std::string(TrimBlanks(value.text));
            const std::size_t n = value.text.size();
            if (n >= 2 && (value.text[0] == '"' || value.text[0] == '\'') &&
                value.text[n - 1] == value.text[0]) {
                value.strippedDoubleQuotes = value.text[0] == '"';
                value.text = value.text.substr(1, n - 2);
            }
        }
        value.text = DecodeLineBreaks(value.text);
        return value;
    }
    return std::nullopt;
}

// Rewrites the first matching key of the first matching section in place. Otherwise the entry is
// added after that section's last non-blank line; if there is no such section, a new section
// holding the entry is appended at the end.
std::string SetIniValue(const std::string& contents, const std::string& section,
                        const std::string& key, const std::string& value)
{
    std::vector<Line> lines = SplitLines(contents);
    const std::string end = PreferredLineEnd(lines);
    const std::string entryText = std::string(TrimBlanks(key)) + "=" + EncodeLineBreaks(value);
    const std::string wantedSection(TrimBlanks(section));

    auto insertAfter = [&](std::size_t index, std::vector<Line> added) {
        // A last line without an end gets the preferred end first, so the added lines do not run
        // onto it.
        if (lines[index].end.empty()) {
            lines[index].end = end;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index) + 1, added.begin(),
                     added.end());
    };

    for (std::size_t s = 0; s < lines.size(); ++s) {
        const auto name = SectionName(lines[s].text);
        if (!name || !EqualsIgnoringCase(*name, wantedSection)) {
            continue;
        }
        std::size_t lastEntry = s;
        // Only the first section with the name is searched, because the outer loop returns from
        // inside it either way.
        for (std::size_t i = s + 1; i < lines.size() && !SectionName(lines[i].text); ++i) {
            const auto entry = KeyOf(lines[i].text);
            if (entry && EqualsIgnoringCase(entry->first, TrimBlanks(key))) {
                lines[i].text = entryText;
                return JoinLines(lines);
            }
            // Blank lines are passed over when choosing where to insert, so the entry lands
            // directly below the last entry, and the blank line before the next section stays
            // where it is.
            if (!TrimBlanks(lines[i].text).empty()) {
                lastEntry = i;
            }
        }
        insertAfter(lastEntry, {{entryText, end}});
        return JoinLines(lines);
    }

    std::vector<Line> added;
    // A blank line goes before the new section unless the file is empty or already ends with a
    // blank line.
    if (!lines.empty() && !TrimBlanks(lines.back().text).empty()) {
        added.push_back({"", end});
    }
    added.push_back({"[" + wantedSection + "]", end});
    added.push_back({entryText, end});
    if (lines.empty()) {
        return JoinLines(added);
    }
    insertAfter(lines.size() - 1, added);
    return JoinLines(lines);
}

std::optional<IniValue> ReadIniFileValue(const std::string& path, const std::string& section,
                                         const std::string& key, IniValueStyle style)
{
    std::string contents;
    if (ReadWholeFile(path, contents) != ReadOutcome::Read) {
        return std::nullopt;
    }
    return FindIniValue(contents, section, key, style);
}

Result WriteIniFileValue(const std::string& path, const std::string& section,
                         const std::string& key, const std::string& value, FileFaults& faults)
{
    std::error_code ec;
    fs::path target(path);
    // Keep a settings file that is a link to elsewhere a link.
    if (fs::is_symlink(target, ec)) {
        // weakly_canonical resolves the link to the file it leads to, so the atomic rename
        // replaces that file and not the link itself.
        target = fs::weakly_canonical(target, ec);
        if (ec) {
            return Result::Failure("Cannot follow the link " + path);
        }
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // The lock spans read, edit and write, so that two writers in different processes cannot each
    // overwrite the other's change.
    FolderLock lock(folder.string());
    if (!lock.locked()) {
        return Result::Failure("Cannot lock the folder of " + target.string());
    }
    std::string contents;
    // An existing file that cannot be read is left alone rather than replaced
    // by one holding only the new key.
    if (ReadWholeFile(target.string(), contents) == ReadOutcome::Failed) {
        return Result::Failure("Cannot read " + target.string());
    }
    const std::string updated = SetIniValue(contents, section, key, value);
    // When the edit changes nothing and the file exists, nothing is written, which leaves the file
    // and its time stamp untouched.
    if (updated == contents && fs::exists(target, ec)) {
        return Result::Success();
    }
    return WriteFileAtomically(target.string(), updated, faults);
}

} // namespace brevol
