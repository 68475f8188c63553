#pragma once

#include <string>
#include <string_view>

namespace brevol {

class Sheet;

// Evaluates a formula's text (FormulaText.h) against the texts the sheet's
// cells show now, and returns the text its cell shows: the result in at most
// 15 significant digits (1/3 shows 0.333333333333333, 10^20 shows 1e+20), or
// a mark of FormulaText.h when there is no result.
//
// Meaning: numbers; + - * / and ^ (power, right to left); the comparisons
// = <> < > <= >=, giving 1 or 0; parentheses. A reference reads its cell: a
// blank cell is 0, a number is its value, a formula's mark is passed on, any
// other text gives "#VALUE!"; a cell outside the sheet gives "#REF!".
// Functions, in any case: SUM, AVERAGE, MIN and MAX of any number of
// arguments, each an expression, a reference or a range whose blank and text
// cells are skipped (AVERAGE of no number gives "#DIV/0!", MIN and MAX of no
// number give 0); ABS, SQRT, EXP, LN, LOG10, INT (rounds down); ROUND(x, n)
// (halves away from zero, n decimals); IF(condition, then, else) (non-zero is
// true); PI(). Commas or semicolons separate arguments.
//
// Evaluation never fails: unreadable text gives "#ERR!", an unknown name
// "#NAME?", division by zero "#DIV/0!", a result that is not a finite number
// "#NUM!". Formulas longer than 8192 characters or nested more than 64
// parentheses deep are not read ("#ERR!"), so that any text evaluates in
// bounded time and stack. Ranges are read cell by cell (a SUM over a million
// rows reads a million cells).
std::string EvaluateFormula(const Sheet& sheet, std::string_view formula);

inline constexpr std::size_t kMaxFormulaLength = 8192;
inline constexpr int kMaxFormulaNesting = 64;

// The text a formula cell shows for a number: 15 significant digits, the
// shortest form, exponent only for very large or small magnitudes.
std::string FormulaValueText(double value);

} // namespace brevol
