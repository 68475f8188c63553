#pragma once

#include <string>
#include <vector>

namespace brevol {

// The model settings, held as the texts the user typed (after the settings
// fields normalised them). Readers convert `nfac` and `itn` to whole numbers
// when they need them (see NumberText.h).
struct ModelSettings
{
    std::string title;                                // at most 80 characters
    std::string nfac = "1";                           // number of factors, 1 … 5
    std::string itn = "25";                           // Newton cycles; may be empty
    std::vector<std::string> factorNames{"Factor 1"}; // one per factor

    bool operator==(const ModelSettings&) const = default;
};

} // namespace brevol
