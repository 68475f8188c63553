#pragma once

#include "project/ColumnRole.h"

#include <string>
#include <string_view>

namespace brevol {

// One sheet column's role, name and fixed-width format: the texts the type
// row, the label row and the column's format attribute show.
struct ColumnAttributes
{
    std::string typeCode;   // "R", "C", "F", "W", "X" or empty (no type)
    std::string label;      // at most 8 characters where an editor wrote it
    std::string formatCode; // e.g. "I1", "F8.3", "A12"; empty = none

    // The role the type code names as the editors write it (exact case).
    ColumnRole role() const { return ParseColumnRole(typeCode); }

    bool operator==(const ColumnAttributes&) const = default;
};

// The type lists' order: index 0 … 4 is "R", "C", "F", "W", "X"; -1 is no
// selection and stands for the empty code.
inline constexpr int kTypeIndexCount = 5;

// The code of a type-list index; empty for -1 or any index out of range.
std::string TypeCodeForIndex(int index);

// The type-list index of a code (exact, upper case), or -1 for empty or
// unknown codes.
int TypeIndexOf(std::string_view typeCode);

// The caption a type list shows for an index ("Response variable", …);
// empty for indexes out of range.
std::string TypeCaption(int index);

} // namespace brevol
