#pragma once

#include "project/FormulaText.h"
#include "project/Sheet.h"

#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// Formulas in the data sheet: what entering a text does, and keeping every
// formula's value (its cell's text) up to date when cells change.

// What a cell holds: its text and, for a formula cell, its formula (the text
// is then the formula's value).
struct CellContent
{
    std::string text;
    std::string formula; // empty for a plain cell
    bool operator==(const CellContent&) const = default;
};
CellContent CellContentAt(const Sheet& sheet, int row, int column);

// Puts `content` into a cell as it is (a formula's value is computed anew)
// and recalculates the formulas that read the cell. Returns every cell whose
// text changed, the cell itself included.
std::vector<CellRef> SetCellContent(Sheet& sheet, int row, int column, const CellContent& content);

// What typing `text` into a data cell does: a text beginning with "=" becomes
// the cell's formula and the cell shows its value; any other text replaces
// the cell's text and its formula. Returns every cell whose text changed.
std::vector<CellRef> EnterCellText(Sheet& sheet, int row, int column, std::string_view text);

// Makes a cell's text its formula when it begins with "=" and is not a
// formula yet (a text imported or opened as it stood). Returns every cell
// whose text changed; nothing when the cell was left alone.
std::vector<CellRef> MakeCellFormula(Sheet& sheet, int row, int column);

// Recalculates, in dependency order, the formulas that stand in `changed` or
// read a cell of it, directly or through other formulas. A formula that
// reads its own cell through any chain, and every formula on that chain,
// shows "#CYCLE!"; a formula that reads such a cell shows it too. Returns the
// formula cells whose text changed.
std::vector<CellRef> RecalculateFormulas(Sheet& sheet, const std::vector<CellBlock>& changed);
std::vector<CellRef> RecalculateAllFormulas(Sheet& sheet);

// Rewrites the references of every formula after rows or columns were
// inserted (count > 0) before `at` or deleted (count < 0) from `at` on
// (ShiftFormulaReferences); the values are recalculated by the caller.
void ShiftSheetFormulas(Sheet& sheet, SheetAxis axis, int at, int count);

// Puts back formulas saved with Sheet::formulas() after the sheet's shape
// was restored: each cell listed gets its formula again, every other formula
// goes, and every value is recalculated. Returns the cells whose text changed.
std::vector<CellRef> RestoreFormulas(Sheet& sheet, const std::vector<Sheet::CellFormula>& formulas);

} // namespace brevol
