#pragma once

#include "import/ImportProgress.h"

#include <string>

namespace brevol {

// Everything the reading of a text file tells its caller.
class TextImportObserver : public ImportProgress
{
public:
    // A line the tokenizer found fault with: error text + " at " + line number.
    // The import goes on with the fields before the fault.
    virtual void tokenizerError(const std::string& message) = 0;
};

} // namespace brevol
