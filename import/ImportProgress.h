#pragma once

#include <cstdint>
#include <string>

namespace brevol {

// Told how a long read is getting on; the window shows a progress dialog with
// Cancel. Called now and then (every few megabytes or thousands of rows).
class ImportProgress
{
public:
    virtual ~ImportProgress() = default;
    // `done` of `total` (bytes, rows or cells; total may be 0 when unknown).
    // False cancels the read.
    virtual bool keepGoing(std::uint64_t done, std::uint64_t total) = 0;
};

// Everything the reading of a text file tells its caller.
class TextImportObserver : public ImportProgress
{
public:
    // A line the tokenizer found fault with: error text + " at " + line number.
    // The import goes on with the fields before the fault.
    virtual void tokenizerError(const std::string& message) = 0;
};

} // namespace brevol
