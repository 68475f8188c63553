#pragma once

#include "import/TextImportObserver.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace brevol {

// brevol-batch import FILE -o PROJECT.bdc [--delimiter SPEC [--initial-digits]
//     | --fixed W1,W2,... | --fixed-auto] [--header N|auto] [--sheet N]
struct ImportArguments
{
    std::string file;
    std::string output;
    std::optional<std::string> delimiter;
    bool initialDigits = false;
    std::optional<std::vector<int>> fixedWidths;
    bool fixedAuto = false;
    std::optional<int> headerRow; // nothing: guess it
    std::optional<int> sheet;     // 1-based
};

struct ImportArgumentsParse
{
    std::optional<ImportArguments> arguments;
    bool helpRequested = false;
    std::string mistake;
};

// The arguments after "import".
ImportArgumentsParse ParseImportArguments(const std::vector<std::string>& args);

// Imports FILE into a new project saved as PROJECT.bdc, as the workbench's
// import does with the choices of the command line. Prints the project's
// path, "rows R columns C" and the proposed format codes; tokenizer errors
// go to `err` as "<error> at <k>". Exit 0, or 2 with a message.
int RunImportVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Tokenizer errors of a batch read, one line each on `err`; never cancels.
class BatchImportObserver : public TextImportObserver
{
public:
    explicit BatchImportObserver(std::ostream& err) : m_err(err) {}
    bool keepGoing(std::uint64_t, std::uint64_t) override { return true; }
    LineFaultAnswer tokenizerError(const std::string& message) override;
    void faultsPassedOver(std::uint64_t) override {}

private:
    std::ostream& m_err;
};

} // namespace brevol
