/*
 * Converts between a column's type-code text and its ColumnRole in both directions. Parsing can
 * fold lower case, while the reverse mapping gives only the upper-case code or nothing.
 */
#include "project/ColumnRole.h"

namespace brevol {

ColumnRole ParseColumnRole(std::string_view typeCode, LetterCase letterCase)
{
    if (typeCode.empty()) {
        return ColumnRole::None;
    }
    if (typeCode.size() != 1) {
        return ColumnRole::Other;
    }
    char letter = typeCode[0];
    // Only ASCII a to z is folded, and only under LetterCase::Any; under Exact, "r" parses as
    // Other.
    if (letterCase == LetterCase::Any && letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    switch (letter) {
    case 'R':
        return ColumnRole::Response;
    case 'C':
        return ColumnRole::Covariate;
    case 'F':
        return ColumnRole::Frequency;
    case 'W':
        return ColumnRole::Weight;
    case 'X':
        return ColumnRole::Skip;
    default:
        return ColumnRole::Other;
    }
}

std::string_view TypeCodeOf(ColumnRole role)
{
    switch (role) {
    case ColumnRole::Response:
        return "R";
    case ColumnRole::Covariate:
        return "C";
    case ColumnRole::Frequency:
        return "F";
    case ColumnRole::Weight:
        return "W";
    case ColumnRole::Skip:
        return "X";
    case ColumnRole::None:
    case ColumnRole::Other:
        break;
    }
    // None and Other fall through to here and get the empty view.
    return {};
}

} // namespace brevol
