#pragma once

#include <cstdint>

namespace brevol {

// round(numerator / denominator) for whole numbers, a half going to the even
// neighbour, computed exactly (no floating point). denominator > 0.
std::uint64_t RoundedQuotient(std::uint64_t numerator, std::uint64_t denominator);

// round(a × b / c), exact while a × b fits in 64 bits, else to within the
// precision of a long double. c > 0.
std::uint64_t RoundedProductQuotient(std::uint64_t a, std::uint64_t b, std::uint64_t c);

} // namespace brevol
