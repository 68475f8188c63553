#pragma once

#include "import/ImportProgress.h"

#include <cstdint>
#include <string>

namespace brevol {

// What the user answers to a line the tokenizer found fault with.
enum class LineFaultAnswer
{
    ShowNext,    // go on, and show the next faulty line too
    GoOnQuietly, // go on without a message for the further faulty lines
    Cancel       // stop the import
};

// Everything the reading of a text file tells its caller.
class TextImportObserver : public ImportProgress
{
public:
    // A line the tokenizer found fault with: error text + " at " + line
    // number. After ShowNext or GoOnQuietly the import goes on with the
    // fields before the fault; after GoOnQuietly no further line is shown.
    virtual LineFaultAnswer tokenizerError(const std::string& message) = 0;

    // After a read that went on quietly past faulty lines: how many lines
    // had faults in all, the shown ones included.
    virtual void faultsPassedOver(std::uint64_t faultyLines) = 0;
};

} // namespace brevol
