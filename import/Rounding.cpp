/*
 * Rounds whole-number quotients with halves going to the even neighbour, exactly when the product
 * fits in 64 bits and through a long double otherwise.
 */
#include "import/Rounding.h"

#include <cmath>
#include <limits>

namespace brevol {

std::uint64_t RoundedQuotient(std::uint64_t numerator, std::uint64_t denominator)
{
    const std::uint64_t quotient = numerator / denominator;
    const std::uint64_t remainder = numerator % denominator;
    const std::uint64_t rest = denominator - remainder; // compare 2r with d without overflow
    // Example: 7 / 2 gives quotient 3, remainder 1, rest 1; that is a tie with an odd quotient, so
    // the result is 4, while 5 / 2 stays at 2.
    if (remainder > rest || (remainder == rest && quotient % 2 == 1)) {
        return quotient + 1;
    }
    return quotient;
}

std::uint64_t RoundedProductQuotient(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    // The b == 0 test keeps the overflow check from dividing by zero.
    if (b == 0 || a <= std::numeric_limits<std::uint64_t>::max() / b) {
        return RoundedQuotient(a * b, c);
    }
    const long double exact =
        static_cast<long double>(a) * static_cast<long double>(b) / static_cast<long double>(c);
    const long double floor = std::floor(exact);
    const long double diff = exact - floor;
    auto whole = static_cast<std::uint64_t>(floor);
    if (diff > 0.5L || (diff == 0.5L && whole % 2 == 1)) {
        ++whole;
    }
    return whole;
}

} // namespace brevol
