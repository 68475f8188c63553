// Any bytes as PATTERN.IN. The reader either throws its input error, naming
// the line and column, or gives a model whose counts match what it holds.

#include "pattern/PatternInputError.h"
#include "pattern/PatternInputReader.h"
#include "pattern/PatternModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

// Reads the bytes as a stream and checks any model the reader returns against its own counts; an
// exception of any type other than the reader's input error is not caught and leaves the function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const pattern::PatternModel model = pattern::PatternInputReader(in, "PATTERN.IN").Read();
        // Multiplies in size_t so that the product cannot overflow int, e.g. nRow() 3 and nItem 4
        // require 12 entries in coef.
        const auto count = [](int a, int b) {
            return static_cast<std::size_t>(a) * static_cast<std::size_t>(b);
        };
        if (model.nItem < 1 || model.nItem > pattern::PatternModel::kMaxItems || model.nFac < 1 ||
            model.nFac > pattern::PatternModel::kMaxFactors || model.nCov < 0 || model.nPat < 0 ||
            model.nProf < 0 || model.coef.size() != count(model.nRow(), model.nItem) ||
            model.xval.size() != count(model.nCov, model.nProf) ||
            model.ipat.size() != count(model.nPat, model.nItem)) {
            std::abort();
        }
        // Each stored pattern entry must be a single digit.
        for (const int digit : model.ipat) {
            if (digit < 0 || digit > 9) {
                std::abort();
            }
        }
    } catch (const pattern::PatternInputError& e) {
        // A refusal with empty text is treated as a fault, so every error must say something.
        if (std::string(e.what()).empty()) {
            std::abort();
        }
    }
    return 0;
}
