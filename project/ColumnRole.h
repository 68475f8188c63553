#pragma once

#include <string_view>

namespace brevol {

// What a sheet column is in the analysis, read from the code its type row
// shows (ColumnAttributes::typeCode, which keeps the text as typed for display and
// for the project file).
enum class ColumnRole
{
    None,      // empty: the column has no type and is not used
    Response,  // "R": binary response variable
    Covariate, // "C"
    Frequency, // "F": response frequency of each data row
    Weight,    // "W": sampling weight of each data row
    Skip,      // "X": not used
    Other      // any other text
};

// How a type code's letter is compared. The editors write the codes in upper
// case, and the sheet's own rules (the type lists' automatic fill, the
// automatic labels, the format normalisation) take only those; the data
// check and what follows it read a letter in either case.
enum class LetterCase
{
    Exact,
    Any
};

// The role a type code names: one letter of "RCFWX", compared as `letterCase`
// says; the empty code is None; any other text (" R" and "RR" too) is Other.
ColumnRole ParseColumnRole(std::string_view typeCode, LetterCase letterCase = LetterCase::Exact);

// The code the editors write for a role: "R", "C", "F", "W", "X"; empty for
// None and Other.
std::string_view TypeCodeOf(ColumnRole role);

} // namespace brevol
