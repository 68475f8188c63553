/*
 * Builds the about box's system summary from text files under a root folder and from the kernel's
 * uname identity. Processor and memory lines are split into key and value at their first colon,
 * and the operating-system name comes from the PRETTY_NAME line of os-release. Each describer
 * reads its file once and gives "unknown" when the file is missing or lacks the needed field, so
 * gathering reports no error. The argument-free GatherSystemSummary reads the running system at
 * "/".
 */
#include "support/SystemSummary.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#ifndef _WIN32
#include <sys/utsname.h>
#endif

namespace brevol {

namespace {

namespace fs = std::filesystem;

const char* const kUnknown = "unknown";

// Carriage returns are trimmed along with blanks and tabs, so files with CRLF line ends parse the
// same. An all-blank text gives an empty view.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Firmware pads some model names with runs of blanks; one blank reads better.
std::string CollapseBlanks(std::string_view text)
{
    // Leading blanks are dropped and each run becomes one space, but one trailing blank survives:
    // "  Intel   Core " gives "Intel Core ".
    std::string result;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (result.empty() || result.back() == ' ')) {
            continue;
        }
        result += blank ? ' ' : c;
    }
    return result;
}

// Splits "key : value" lines as /proc writes them; false for other lines.
bool SplitKeyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    // Only the first colon splits, so a value may itself contain colons, as in "flags : a:b".
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    key = Trim(line.substr(0, colon));
    value = Trim(line.substr(colon + 1));
    return true;
}

std::string DescribeProcessor(const fs::path& cpuinfo)
{
    // x86 kernels write "model name"; 32-bit ARM "Processor", MIPS "cpu model",
    // POWER "cpu". The first key found in this order names the processor.
    static constexpr std::array<std::string_view, 4> kNameKeys = {"model name", "Processor",
                                                                  "cpu model", "cpu"};
    std::ifstream in(cpuinfo);
    std::array<std::string, kNameKeys.size()> names;
    // Counts the "processor" lines, one per processor entry. The comparison is exact, so this
    // lowercase key never matches the "Processor" name key.
    int count = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view key;
        std::string_view value;
        if (!SplitKeyValue(line, key, value)) {
            continue;
        }
        if (key == "processor") {
            ++count;
        }
        // The first value seen for each name key is kept, and later repeats of that key are
        // ignored.
        for (std::size_t i = 0; i < kNameKeys.size(); ++i) {
            if (key == kNameKeys[i] && names[i].empty()) {
                names[i] = CollapseBlanks(value);
            }
        }
    }
    std::string name = kUnknown;
    // The first non-empty name in key order wins, not the name that came first in the file.
    for (const auto& candidate : names) {
        if (!candidate.empty()) {
            name = candidate;
            break;
        }
    }
    // Without any processor lines, only the name is shown, with no count.
    if (count == 0) {
        return name;
    }
    // Example: eight processor lines and the model name X give "X (8 processors)"; a single line
    // gives "X (1 processor)".
    return name + " (" + std::to_string(count) + (count == 1 ? " processor)" : " processors)");
}

// A value of os-release: unquoted, or in single or double quotes where a
// backslash escapes the next character.
std::string OsReleaseValue(std::string_view raw)
{
    // Only a value that starts and ends with the same quote character is unquoted. Inside double
    // quotes, a backslash keeps the next character literally; inside single quotes, backslashes
    // are kept. A lone final backslash is kept as it is.
    raw = Trim(raw);
    if (raw.size() < 2 || (raw.front() != '"' && raw.front() != '\'') ||
        raw.back() != raw.front()) {
        return std::string(raw);
    }
    const char quote = raw.front();
    raw = raw.substr(1, raw.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (quote == '"' && raw[i] == '\\' && i + 1 < raw.size()) {
            ++i;
        }
        value += raw[i];
    }
    return value;
}

std::string DescribeOperatingSystem(const fs::path& root)
{
    // /usr/lib/os-release is the vendor's copy, read only when /etc has none.
    std::ifstream in(root / "etc/os-release");
    if (!in) {
        in.open(root / "usr/lib/os-release");
    }
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        constexpr std::string_view kKey = "PRETTY_NAME=";
        // The key must start the trimmed line exactly. The first PRETTY_NAME line decides, and an
        // empty value gives "unknown".
        if (text.substr(0, kKey.size()) == kKey) {
            const std::string value = OsReleaseValue(text.substr(kKey.size()));
            return value.empty() ? kUnknown : value;
        }
    }
    return kUnknown;
}

// Name and release are joined with a space, and the machine is added in parentheses only when
// there is a name or release: Linux, 6.1 and x86_64 give "Linux 6.1 (x86_64)".
std::string DescribeKernel(const KernelIdentity& kernel)
{
    std::string text = kernel.name;
    if (!kernel.release.empty()) {
        text += (text.empty() ? "" : " ") + kernel.release;
    }
    if (text.empty()) {
        return kUnknown;
    }
    if (!kernel.machine.empty()) {
        text += " (" + kernel.machine + ")";
    }
    return text;
}

// A /proc/meminfo amount ("  15872344 kB"), in kilobytes.
std::optional<std::uint64_t> Kilobytes(std::string_view value)
{
    constexpr std::string_view kUnit = " kB";
    // A " kB" suffix and at least one character before it are required, and the digits must fill
    // the rest exactly, so a bare number or stray text gives nothing.
    if (value.size() <= kUnit.size() || value.substr(value.size() - kUnit.size()) != kUnit) {
        return std::nullopt;
    }
    const std::string_view digits = Trim(value.substr(0, value.size() - kUnit.size()));
    std::uint64_t amount = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), amount);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return amount;
}

// Whole megabytes (1024 kilobytes, rounded) with thousands separated by commas.
std::string Megabytes(std::uint64_t kilobytes)
{
    // Adding 512 before dividing rounds to the nearest megabyte. Example: 15872344 kB gives 15500,
    // printed as "15,500 MB".
    const std::string digits = std::to_string((kilobytes + 512) / 1024);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit, other than the first, that has a multiple of three
        // digits from it to the end.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[i];
    }
    return grouped + " MB";
}

std::string DescribeMemory(const fs::path& meminfo)
{
    std::ifstream in(meminfo);
    std::optional<std::uint64_t> available;
    std::optional<std::uint64_t> total;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view key;
        std::string_view value;
        if (!SplitKeyValue(line, key, value)) {
            continue;
        }
        // The last line for each key wins, and a malformed amount leaves that field empty.
        if (key == "MemAvailable") {
            available = Kilobytes(value);
        } else if (key == "MemTotal") {
            total = Kilobytes(value);
        }
    }
    // Kernels before 3.14 give no estimate of available memory; free pages
    // alone would understate it badly, so such a system shows "unknown".
    if (!available) {
        return kUnknown;
    }
    std::string text = Megabytes(*available) + " available";
    // The total is optional; without it, the text is only the available amount.
    if (total) {
        text += " of " + Megabytes(*total);
    }
    return text;
}

} // namespace

// On Windows, or when uname fails, the identity is empty and DescribeKernel shows "unknown".
KernelIdentity RunningKernel()
{
#ifdef _WIN32
    return {};
#else
    utsname names{};
    if (uname(&names) != 0) {
        return {};
    }
    return {names.sysname, names.release, names.machine};
#endif
}

SystemSummary GatherSystemSummary(const std::string& root, const KernelIdentity& kernel)
{
    // Every file path is joined below `root`, so a folder of sample files stands in for the
    // system.
    const fs::path folder(root);
    return {DescribeProcessor(folder / "proc/cpuinfo"), DescribeOperatingSystem(folder),
            DescribeKernel(kernel), DescribeMemory(folder / "proc/meminfo")};
}

SystemSummary GatherSystemSummary()
{
    return GatherSystemSummary("/", RunningKernel());
}

} // namespace brevol
