#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The plain text the engine's result files share: lines ended by CR LF (a
// bare LF is taken too), fields split by TAB, numbers written in C notation
// or "NA" for a value that could not be computed.
class ResultText
{
public:
    explicit ResultText(std::string_view text) : m_rest(text) {}

    // The next line without its ending; false at the end of the text.
    bool nextLine(std::string_view& line);
    // The number of the line nextLine() gave last, from 1.
    int lineNumber() const { return m_lineNumber; }

    static std::vector<std::string_view> Fields(std::string_view line);

    // A finite number in C notation (no locale), or NaN for "NA"; nothing for
    // any other text, an infinity included.
    static std::optional<double> Number(std::string_view field);
    // A whole number from 0 to 2^31 - 1.
    static std::optional<int> Count(std::string_view field);

private:
    std::string_view m_rest;
    int m_lineNumber = 0;
};

// The file's whole content in `text`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

// "<file name>, line N: <what>", the form of every message about a damaged
// result file.
std::string LineMessage(const std::string& fileName, int line, const std::string& what);

} // namespace brevol
