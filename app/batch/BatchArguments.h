#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brevol {

// What the command line of brevol-batch asks for. Optional fields are those
// the user did not give; the command then uses its defaults.
struct BatchArguments
{
    enum class Command
    {
        Check,
        Input,
        Run
    };

    Command command = Command::Check;
    std::string projectPath; // PROJECT.bdc; empty when the source is a CSV file
    std::string csvPath;
    std::optional<std::vector<std::string>> types;
    std::optional<std::vector<std::string>> formats;
    std::optional<std::vector<std::string>> labels;
    std::optional<int> headerRow; // the CSV line naming the columns, 0 for none; nothing: guess it
    std::optional<std::vector<std::string>> factorNames;
    std::optional<std::string> title;
    std::optional<std::string> nfac;
    std::optional<std::string> itn;
    std::optional<std::string> programDirectory;
};

// The outcome of reading the command line: the arguments, a request for the
// usage text, or the mistake that makes the line unusable.
struct BatchArgumentsParse
{
    std::optional<BatchArguments> arguments;
    bool helpRequested = false;
    std::string mistake;
};

BatchArgumentsParse ParseBatchArguments(const std::vector<std::string>& args);

// Splits a LIST argument at every comma; elements may be empty, so "a,,b"
// gives three elements and "" gives one empty element.
std::vector<std::string> SplitBatchList(const std::string& list);

// The value of --header: a line number from 0 (none) or "auto" (nothing:
// guess it); false when the value is neither.
bool ParseHeaderValue(const std::string& value, std::optional<int>& row);

const char* BatchUsageText();

} // namespace brevol
