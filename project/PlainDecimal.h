#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace brevol {

// A number written the way users type and import most of them: an optional
// sign, digits with at most one decimal point (at least one digit), no
// exponent, and at most 15 digits in all. Every such text is a number
// (ParseNumber), and because a double holds any decimal of 15 digits exactly
// enough to give it back, its value and its numeric picture can be worked
// out from its digits — the same results as through ParseNumber and
// ApplyNumericPicture, without their conversions and allocations for each
// cell of a million-row sheet. Any other text goes the general way.
class PlainDecimal
{
public:
    // The most decimals writePicture() handles; wider codes go the general way.
    static constexpr int kMaxDecimals = 64;
    // Room writePicture() needs: sign, 16 integer digits, point, decimals.
    static constexpr std::size_t kPictureCapacity = 1 + 16 + 1 + kMaxDecimals;

    // Reads a text already trimmed of spaces; nothing when it is not of the
    // plain form (it may still be a number: 1E3, 0.1234567890123456).
    static std::optional<PlainDecimal> Read(std::string_view trimmed);

    // The value, as ParseNumber gives it: digits / 10^fraction digits, both
    // exact in a double, so the one division is correctly rounded.
    double value() const;

    // Whether the value lies within 0 … 1 (both included; -0 counts as 0).
    bool withinZeroAndOne() const;

    // Writes what ApplyNumericPicture(text, decimals) gives into `out` (at
    // least kPictureCapacity bytes) and returns its length; decimals from 0
    // to kMaxDecimals.
    std::size_t writePicture(int decimals, char* out) const;

    // The length of that picture, for the width test.
    std::size_t pictureLength(int decimals) const;

private:
    PlainDecimal(bool negative, std::string_view integer, std::string_view fraction)
        : m_negative(negative), m_integer(integer), m_fraction(fraction)
    {}

    bool m_negative;
    std::string_view m_integer;  // digits before the point, possibly empty (".5")
    std::string_view m_fraction; // digits after it, possibly empty ("5.")
};

} // namespace brevol
