// Any text as a formula: evaluated on a small sheet, placed in the sheet
// among other formulas (so that the recalculation and cycle detection see
// it), and its references moved by inserting and deleting rows and columns.
// Nothing may crash, hang or leave a cell without a value.

#include "project/FormulaEvaluation.h"
#include "project/FormulaText.h"
#include "project/SheetFormulas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string formula(reinterpret_cast<const char*>(data), size);
    if (formula.empty() || formula.front() != '=') {
        formula.insert(formula.begin(), '=');
    }
    brevol::Sheet sheet(6, 4);
    const char* values[] = {"1", "2.5", "abc", "", " 4 ", "#DIV/0!"};
    for (int r = 1; r <= 6; ++r) {
        sheet.setCellText(r, 1, values[r - 1]);
        sheet.setCellText(r, 2, std::to_string(r * r));
    }
    brevol::EvaluateFormula(sheet, formula);
    brevol::EnterCellText(sheet, 1, 3, "=A1+B2");
    brevol::EnterCellText(sheet, 2, 3, formula);
    brevol::EnterCellText(sheet, 3, 3, "=C2*2");
    for (const brevol::Sheet::CellFormula& f : sheet.formulas()) {
        if (sheet.isBlank(f.row, f.column)) {
            std::abort(); // a formula always shows a value or a mark
        }
    }
    for (const auto axis : {brevol::SheetAxis::Rows, brevol::SheetAxis::Columns}) {
        brevol::ShiftFormulaReferences(formula, axis, 2, 3);
        brevol::ShiftFormulaReferences(formula, axis, 1, -2);
    }
    sheet.deleteRows(1, 1);
    brevol::ShiftSheetFormulas(sheet, brevol::SheetAxis::Rows, 1, -1);
    brevol::RecalculateAllFormulas(sheet);
    return 0;
}
