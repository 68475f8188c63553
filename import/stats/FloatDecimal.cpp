#include "import/stats/FloatDecimal.h"

#include <array>
#include <charconv>
#include <cmath>

namespace brevol {

std::string ShortestFloatDecimal(float value)
{
    if (!std::isfinite(value)) {
        return {};
    }
    if (value == 0.0f) {
        return "0";
    }
    // The float overload of to_chars without a precision writes the shortest
    // form that reads back as the same float; "fixed" keeps it plain.
    std::array<char, 128> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

} // namespace brevol
