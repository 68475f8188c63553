/*
 * Keeps formula values current. A graph records which formulas read which, and a change marks
 * every formula it reaches. Evaluate then computes the marked formulas depth first, so each one
 * follows what it reads, and gives the members of a cycle the cycle error text. The entry points
 * for typing, converting and restoring cells end in one of the two recalculations, which return
 * the cells whose text changed.
 */
#include "project/SheetFormulas.h"

#include "project/FormulaEvaluation.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace brevol {

namespace {

// Packs a cell into one map key, with the row in the high 32 bits and the column in the low 32:
// row 2, column 3 becomes 0x0000000200000003, so two different cells never share a key.
std::uint64_t Key(int row, int column)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(column);
}

// The formulas of a sheet with the links between them: which formulas a
// formula reads (`reads`) and which read it (`readBy`).
struct FormulaGraph
{
    explicit FormulaGraph(const Sheet& sheet) : formulas(sheet.formulas())
    {
        const std::size_t count = formulas.size();
        references.resize(count);
        reads.resize(count);
        readBy.resize(count);
        std::unordered_map<std::uint64_t, std::size_t> at;
        at.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            at.emplace(Key(formulas[i].row, formulas[i].column), i);
            references[i] = FormulaReferences(formulas[i].text);
        }
        for (std::size_t k = 0; k < count; ++k) {
            for (const CellBlock& block : references[k]) {
                // Links both ways at once. A formula whose block covers its own cell links to
                // itself, which Evaluate reports as a cycle.
                const auto link = [&](std::size_t j) {
                    reads[k].push_back(j);
                    readBy[j].push_back(k);
                };
                // A small block is looked up cell by cell, a large one against
                // every formula: whichever is less work.
                const long long area = (static_cast<long long>(block.row2) - block.row1 + 1) *
                                       (static_cast<long long>(block.column2) - block.column1 + 1);
                // Example: with 100 formulas, a 2 by 10 block does 20 lookups, while a column of
                // 1000 rows is compared against the 100 formulas instead.
                if (area <= static_cast<long long>(count)) {
                    for (int r = block.row1; r <= block.row2; ++r) {
                        for (int c = block.column1; c <= block.column2; ++c) {
                            if (const auto it = at.find(Key(r, c)); it != at.end()) {
                                link(it->second);
                            }
                        }
                    }
                } else {
                    for (std::size_t j = 0; j < count; ++j) {
                        if (block.contains(formulas[j].row, formulas[j].column)) {
                            link(j);
                        }
                    }
                }
            }
        }
    }

    std::vector<Sheet::CellFormula> formulas;
    std::vector<std::vector<CellBlock>> references;
    std::vector<std::vector<std::size_t>> reads;
    std::vector<std::vector<std::size_t>> readBy;
};

// Evaluates the marked formulas, each after the marked formulas it reads.
std::vector<CellRef> Evaluate(Sheet& sheet, const FormulaGraph& graph,
                              const std::vector<bool>& marked)
{
    // Waiting means not reached yet; Open means on the stack with reads still to follow; Done
    // means the value is written. Reaching an Open formula again means a cycle.
    enum class State : unsigned char
    {
        Waiting,
        Open,
        Done
    };
    const std::size_t count = graph.formulas.size();
    std::vector<State> state(count, State::Waiting);
    std::vector<bool> onCycle(count, false);
    std::vector<CellRef> changed;

    // Writes only a value that differs from the cell's text, so `changed` holds real changes only.
    const auto finish = [&](std::size_t i) {
        const Sheet::CellFormula& f = graph.formulas[i];
        const std::string value =
            onCycle[i] ? std::string(kFormulaCycleError) : EvaluateFormula(sheet, f.text);
        if (sheet.cellText(f.row, f.column) != value) {
            sheet.setFormulaValue(f.row, f.column, value);
            changed.push_back(CellRef{f.row, f.column});
        }
        state[i] = State::Done;
    };

    // Depth first without recursion: chains of formulas may be long.
    std::vector<std::pair<std::size_t, std::size_t>> stack; // formula, next link to follow
    for (std::size_t start = 0; start < count; ++start) {
        if (!marked[start] || state[start] != State::Waiting) {
            continue;
        }
        stack.emplace_back(start, 0);
        state[start] = State::Open;
        while (!stack.empty()) {
            // Rebound on each pass because emplace_back below may move the stack's elements.
            auto& [i, next] = stack.back();
            if (next == graph.reads[i].size()) {
                // Copied because pop_back destroys the element `i` refers to. A formula is
                // finished only after all its reads were followed, so what it reads is already
                // Done.
                const std::size_t done = i;
                stack.pop_back();
                finish(done);
                continue;
            }
            const std::size_t j = graph.reads[i][next++];
            // Unmarked formulas are neither followed nor recomputed.
            if (!marked[j] || state[j] == State::Done) {
                continue;
            }
            if (state[j] == State::Open) {
                // A cycle: every formula from j up to the top of the stack.
                for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                    onCycle[it->first] = true;
                    if (it->first == j) {
                        break;
                    }
                }
                continue;
            }
            state[j] = State::Open;
            stack.emplace_back(j, 0);
        }
    }
    return changed;
}

} // namespace

CellContent CellContentAt(const Sheet& sheet, int row, int column)
{
    return CellContent{std::string(sheet.cellText(row, column)),
                       std::string(sheet.formula(row, column))};
}

std::vector<CellRef> SetCellContent(Sheet& sheet, int row, int column, const CellContent& content)
{
    if (row < 1 || row > sheet.rowCount() || column < 1 || column > sheet.columnCount()) {
        return {};
    }
    // Needed for the cell itself: a plain cell is not a formula, so the recalculation never lists
    // it.
    const std::string before(sheet.cellText(row, column));
    sheet.setCellText(row, column, content.text);
    sheet.setFormula(row, column, content.formula);
    // The one-cell block marks the cell's own formula, so its value replaces the text just set. It
    // also marks every formula that reads the cell.
    std::vector<CellRef> changed =
        RecalculateFormulas(sheet, {CellBlock{row, column, row, column}});
    const CellRef self{row, column};
    // Example: typing 5 over 3 in a plain cell leaves the cell out of `changed`, so it is put
    // first; a formula cell already listed is not added twice.
    if (sheet.cellText(row, column) != before &&
        std::find(changed.begin(), changed.end(), self) == changed.end()) {
        changed.insert(changed.begin(), self);
    }
    return changed;
}

std::vector<CellRef> EnterCellText(Sheet& sheet, int row, int column, std::string_view text)
{
    CellContent content;
    content.text = std::string(text);
    // The formula is the typed text itself; the recalculation then replaces the cell's text with
    // the formula's value.
    if (IsFormulaText(text)) {
        content.formula = content.text;
    }
    return SetCellContent(sheet, row, column, content);
}

std::vector<CellRef> MakeCellFormula(Sheet& sheet, int row, int column)
{
    const std::string_view text = sheet.cellText(row, column);
    if (sheet.hasFormula(row, column) || !IsFormulaText(text)) {
        return {};
    }
    // Both strings are built from `text` before SetCellContent rewrites the cell.
    return SetCellContent(sheet, row, column, CellContent{std::string(text), std::string(text)});
}

std::vector<CellRef> RecalculateFormulas(Sheet& sheet, const std::vector<CellBlock>& changed)
{
    if (sheet.formulaCount() == 0 || changed.empty()) {
        return {};
    }
    const FormulaGraph graph(sheet);
    const std::size_t count = graph.formulas.size();
    std::vector<bool> marked(count, false);
    std::vector<std::size_t> queue;
    // Seeds the marking: a formula standing in a changed block, or referencing any cell of one.
    // The first hit ends that formula's scan of the blocks.
    for (std::size_t i = 0; i < count; ++i) {
        const Sheet::CellFormula& f = graph.formulas[i];
        for (const CellBlock& block : changed) {
            bool hit = block.contains(f.row, f.column);
            for (const CellBlock& reference : graph.references[i]) {
                hit = hit || reference.intersects(block);
            }
            if (hit) {
                marked[i] = true;
                queue.push_back(i);
                break;
            }
        }
    }
    // Spreads the mark through readBy to every formula that reads a marked one, at any distance.
    // The marked check pushes each formula only once, cycles included.
    while (!queue.empty()) {
        const std::size_t j = queue.back();
        queue.pop_back();
        for (const std::size_t k : graph.readBy[j]) {
            if (!marked[k]) {
                marked[k] = true;
                queue.push_back(k);
            }
        }
    }
    return Evaluate(sheet, graph, marked);
}

std::vector<CellRef> RecalculateAllFormulas(Sheet& sheet)
{
    if (sheet.formulaCount() == 0) {
        return {};
    }
    const FormulaGraph graph(sheet);
    return Evaluate(sheet, graph, std::vector<bool>(graph.formulas.size(), true));
}

void ShiftSheetFormulas(Sheet& sheet, SheetAxis axis, int at, int count)
{
    // Only formulas whose references moved are written back.
    for (const Sheet::CellFormula& f : sheet.formulas()) {
        const std::string shifted = ShiftFormulaReferences(f.text, axis, at, count);
        if (shifted != f.text) {
            sheet.setFormula(f.row, f.column, shifted);
        }
    }
}

std::vector<CellRef> RestoreFormulas(Sheet& sheet, const std::vector<Sheet::CellFormula>& formulas)
{
    // Clearing first makes every formula that is absent from `formulas` disappear.
    for (const Sheet::CellFormula& f : sheet.formulas()) {
        sheet.setFormula(f.row, f.column, {});
    }
    for (const Sheet::CellFormula& f : formulas) {
        sheet.setFormula(f.row, f.column, f.text);
    }
    return RecalculateAllFormulas(sheet);
}

} // namespace brevol
