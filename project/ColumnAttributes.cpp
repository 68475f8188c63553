/*
 * Maps between type-list positions, the one-letter type codes and the captions the list shows,
 * using two parallel five-entry tables whose order must match kTypeIndexCount.
 */
#include "project/ColumnAttributes.h"

#include <array>

namespace brevol {

namespace {

constexpr std::array<const char*, kTypeIndexCount> kCodes{"R", "C", "F", "W", "X"};
constexpr std::array<const char*, kTypeIndexCount> kCaptions{
    "Response variable", "Covariate", "response Frequencies", "sampling Weights", "X - skip"};

} // namespace

std::string TypeCodeForIndex(int index)
{
    return index >= 0 && index < kTypeIndexCount ? kCodes[index] : "";
}

int TypeIndexOf(std::string_view typeCode)
{
    for (int i = 0; i < kTypeIndexCount; ++i) {
        // The comparison is exact, so "r" or " R" yields -1.
        if (typeCode == kCodes[i]) {
            return i;
        }
    }
    return -1;
}

std::string TypeCaption(int index)
{
    return index >= 0 && index < kTypeIndexCount ? kCaptions[index] : "";
}

} // namespace brevol
