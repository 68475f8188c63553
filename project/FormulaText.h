#pragma once

#include "project/CellBlock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// The text of sheet formulas: "=" and an expression over numbers, cell
// references in A1 style (column letters A … Z, AA …, then the data row
// number; a "$" before either part is allowed and changes nothing), ranges
// ("A1:B10") as arguments of SUM, AVERAGE, MIN and MAX, function calls,
// operators and parentheses. FormulaEvaluation.h gives the meaning.

// Whether a typed text is a formula: it begins with "=".
inline bool IsFormulaText(std::string_view text)
{
    return !text.empty() && text.front() == '=';
}

// The column letters of a column number (1 → "A", 26 → "Z", 27 → "AA");
// empty for numbers below 1.
std::string ColumnLetters(int column);
// The column number of letters in either case; nothing when they are empty,
// not letters, or name a column beyond the 32-bit range.
std::optional<int> ColumnOfLetters(std::string_view letters);

// The marks a formula cell shows instead of a value.
inline constexpr std::string_view kFormulaSyntaxError = "#ERR!";  // cannot be read
inline constexpr std::string_view kFormulaNameError = "#NAME?";   // unknown function or name
inline constexpr std::string_view kFormulaRefError = "#REF!";     // cell outside the sheet
inline constexpr std::string_view kFormulaValueError = "#VALUE!"; // text where a number belongs
inline constexpr std::string_view kFormulaDivError = "#DIV/0!";   // division by zero
inline constexpr std::string_view kFormulaNumError = "#NUM!";     // no finite result
inline constexpr std::string_view kFormulaCycleError = "#CYCLE!"; // depends on itself

// Whether a cell text is one of the marks above (a formula that refers to
// such a cell shows the same mark).
bool IsFormulaError(std::string_view text);

struct FormulaToken
{
    enum class Kind
    {
        Number,    // 12, 1.5, .5, 2E-3
        Reference, // A1, $B$7
        Range,     // A1:B10
        Function,  // a name followed by "("; `name` holds it in upper case
        Name,      // any other name
        Error,     // "#REF!" left by a deleted reference
        Operator,  // + - * / ^ = <> < > <= >=
        Open,      // (
        Close,     // )
        Comma,     // ,
        Invalid    // anything else
    };
    Kind kind = Kind::Invalid;
    std::size_t begin = 0; // the token's place in the formula text
    std::size_t end = 0;
    std::string name;    // Function: upper case; Operator: the operator
    CellRef first{0, 0}; // Reference and Range
    CellRef last{0, 0};  // Range (first == last for a Reference)
};

// The tokens of a formula's text after its "=", spaces left out. A reference
// whose row or column does not fit in 32 bits reads as row or column 0,
// which lies outside every sheet.
std::vector<FormulaToken> TokenizeFormula(std::string_view formula);

// The cells and ranges a formula refers to (ranges written backwards, B9:A1,
// are put in order).
std::vector<CellBlock> FormulaReferences(std::string_view formula);

// Rewrites a formula's references after `count` rows (or columns) were
// inserted before row (column) `at`, or, for a negative count, -count of them
// deleted from `at` on: references beyond move along, a range that spans the
// place grows or shrinks, and a reference into deleted cells becomes "#REF!".
enum class SheetAxis
{
    Rows,
    Columns
};
std::string ShiftFormulaReferences(std::string_view formula, SheetAxis axis, int at, int count);

} // namespace brevol
