/*
 * Holds the sheet's cells column by column, rows and columns numbered from 1. Each column keeps
 * one arena handle per stored row, its texts in a TextArena, its formulas in a map keyed by row
 * and, for a number column, its text-formatted rows in a RowSpans; rows below the last stored
 * handle read as blank. Row and column edits move handles, formulas and text rows together, and
 * edits that release texts rebuild the column through CompactColumn when its arena asks.
 */
#include "project/Sheet.h"

#include "project/FormatCode.h"
#include "project/NumberText.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <stdexcept>

namespace brevol {

namespace {

// Heap bytes of a string: its capacity plus the terminator, counted only when beyond a default
// string's inline capacity.
std::size_t StringHeapBytes(const std::string& text)
{
    // Short texts live inside the string object itself.
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

// Moves the formulas of rows `from` and below by `delta` rows.
void ShiftFormulas(std::map<int, std::string>& formulas, int from, int delta)
{
    if (delta == 0) {
        return;
    }
    // Nodes are taken out before any key changes, since a key edited in place would break the
    // map's order; reinserting them copies no formula.
    std::vector<std::map<int, std::string>::node_type> moved;
    for (auto it = formulas.lower_bound(from); it != formulas.end();) {
        moved.push_back(formulas.extract(it++));
    }
    for (auto& node : moved) {
        // No new key meets one left behind: every key from `from` on was taken out, and deleteRows
        // erases the deleted rows' formulas first.
        node.key() += delta;
        formulas.insert(std::move(node));
    }
}

} // namespace

Sheet::Sheet(int rowCount, int columnCount)
{
    setColumnCount(columnCount);
    setRowCount(rowCount);
}

void Sheet::ReserveRows(Column& column, std::size_t rows)
{
    // Grow by half again rather than doubling: the handles are a third of a
    // short-text sheet's memory, and imports grow the sheet in small steps.
    if (rows > column.cells.capacity()) {
        // With 1000 handles reserved, asking for 1001 reserves 1500; asking for 5000 reserves
        // 5000.
        column.cells.reserve(std::max(rows, column.cells.capacity() + column.cells.capacity() / 2));
    }
}

TextArena::Handle& Sheet::CellSlot(Column& column, int row)
{
    // `row` must be 1 or more. With 3 handles, row 7 resizes to 7, leaving rows 4 to 6 blank; the
    // returned reference goes stale when the handles next reallocate.
    const auto index = static_cast<std::size_t>(row - 1);
    if (index >= column.cells.size()) {
        ReserveRows(column, index + 1);
        // Loads fill a column row after row: one more handle is the rule.
        if (index == column.cells.size()) {
            column.cells.push_back(TextArena::kBlank);
        } else {
            column.cells.resize(index + 1, TextArena::kBlank);
        }
    }
    return column.cells[index];
}

void Sheet::reserveRows(int column, int rows)
{
    // Reserves exactly `rows` handles, without ReserveRows' half-again growth; a column out of
    // range or a count below 1 does nothing.
    if (column >= 1 && column <= columnCount() && rows > 0) {
        CellHandles& cells = m_columns[column - 1].cells;
        cells.reserve(static_cast<std::size_t>(rows));
    }
}

void Sheet::setRowCount(int rowCount)
{
    rowCount = std::max(rowCount, 0);
    // Shrinking from 10 rows to 4 releases handles 5 to 10, erases formulas past row 4 and forgets
    // text formatting from row 5 on. A negative count is taken as 0.
    if (rowCount < m_rowCount) {
        const auto kept = static_cast<std::size_t>(rowCount);
        for (Column& column : m_columns) {
            if (column.cells.size() > kept) {
                for (auto it = column.cells.begin() + rowCount; it != column.cells.end(); ++it) {
                    column.texts.release(*it);
                }
                column.cells.resize(kept);
            }
            column.formulas.erase(column.formulas.upper_bound(rowCount), column.formulas.end());
            column.textRows.truncate(rowCount + 1);
        }
    }
    // Rows added at the end are blank, and blank rows at the end of a column
    // take no room: only a text stored below them makes its column grow.
    m_rowCount = rowCount;
}

void Sheet::setColumnCount(int columnCount)
{
    columnCount = std::max(columnCount, 0);
    // Growing appends blank columns through insertColumns, where a count of 0 does nothing.
    if (columnCount < this->columnCount()) {
        m_columns.erase(m_columns.begin() + columnCount, m_columns.end());
        return;
    }
    insertColumns(this->columnCount() + 1, columnCount - this->columnCount());
}

bool Sheet::contains(int row, int column) const
{
    return row >= 1 && row <= m_rowCount && column >= 1 && column <= columnCount();
}

std::string_view Sheet::cellText(int row, int column) const
{
    // Rows below the last stored handle read as empty; the view points into the column's arena,
    // which a later store into that column can move.
    if (!contains(row, column)) {
        return {};
    }
    const Column& col = m_columns[column - 1];
    const auto index = static_cast<std::size_t>(row - 1);
    return index < col.cells.size() ? col.texts.view(col.cells[index]) : std::string_view();
}

void Sheet::setCellText(int row, int column, std::string_view text)
{
    if (!contains(row, column)) {
        return;
    }
    Column& col = m_columns[column - 1];
    // Typed text replaces a formula; setFormulaValue keeps the formula and stores its computed
    // value.
    if (!col.formulas.empty()) {
        col.formulas.erase(row);
    }
    storeText(col, row, text);
}

void Sheet::setFormulaValue(int row, int column, std::string_view value)
{
    if (hasFormula(row, column)) {
        storeText(m_columns[column - 1], row, value);
    }
}

void Sheet::storeText(Column& col, int row, std::string_view text)
{
    // The text may be a view into this very column, which add() can move.
    const std::string copy(text);
    // A blank text below the last stored handle needs no slot: with 5 handles, clearing row 6
    // stores nothing.
    if (copy.empty() && static_cast<std::size_t>(row) > col.cells.size()) {
        return;
    }
    TextArena::Handle& handle = CellSlot(col, row);
    col.texts.release(handle);
    handle = TextArena::kBlank; // stays valid if add() throws
    handle = col.texts.add(copy);
    // A compaction gives every cell of the column a new handle, so views taken into the column
    // before this call go stale.
    if (col.texts.wantsCompaction()) {
        CompactColumn(col);
    }
}

void Sheet::loadCellText(int row, int column, std::string_view text)
{
    // For loads that fill the sheet: unlike setCellText it keeps formulas, makes no copy of
    // `text`, releases only a non-blank handle and compacts only when the arena reports garbage.
    if (!contains(row, column)) {
        return;
    }
    Column& col = m_columns[column - 1];
    if (text.empty() && static_cast<std::size_t>(row) > col.cells.size()) {
        return;
    }
    TextArena::Handle& handle = CellSlot(col, row);
    if (handle != TextArena::kBlank) {
        col.texts.release(handle);
        handle = TextArena::kBlank; // stays valid if add() throws
    }
    handle = col.texts.add(text);
    if (col.texts.garbageBytes() != 0 && col.texts.wantsCompaction()) {
        CompactColumn(col);
    }
}

void Sheet::clearBlock(int row1, int column1, int row2, int column2)
{
    // Clipped to the sheet; texts and formulas go, but the rows' text formatting stays.
    row1 = std::max(row1, 1);
    column1 = std::max(column1, 1);
    row2 = std::min(row2, m_rowCount);
    column2 = std::min(column2, columnCount());
    for (int c = column1; c <= column2; ++c) {
        Column& col = m_columns[c - 1];
        // Rows below the last stored handle are blank already: clearing rows 1 to 100 of a column
        // with 30 handles releases 30.
        const int stored = std::min(row2, static_cast<int>(col.cells.size()));
        for (int r = row1; r <= stored; ++r) {
            col.texts.release(col.cells[r - 1]);
            col.cells[r - 1] = TextArena::kBlank;
        }
        col.formulas.erase(col.formulas.lower_bound(row1), col.formulas.upper_bound(row2));
        if (col.texts.wantsCompaction()) {
            CompactColumn(col);
        }
    }
}

std::string_view Sheet::formula(int row, int column) const
{
    if (!contains(row, column)) {
        return {};
    }
    const auto& formulas = m_columns[column - 1].formulas;
    const auto it = formulas.find(row);
    return it == formulas.end() ? std::string_view() : std::string_view(it->second);
}

void Sheet::setFormula(int row, int column, std::string_view formula)
{
    if (!contains(row, column)) {
        return;
    }
    auto& formulas = m_columns[column - 1].formulas;
    // Removing or replacing a formula leaves the cell's stored text as it is.
    if (formula.empty()) {
        formulas.erase(row);
    } else {
        formulas[row] = std::string(formula);
    }
}

std::vector<Sheet::CellFormula> Sheet::formulas() const
{
    std::vector<CellFormula> all;
    all.reserve(formulaCount());
    for (int c = 1; c <= columnCount(); ++c) {
        for (const auto& [row, text] : m_columns[c - 1].formulas) {
            all.push_back(CellFormula{row, c, text});
        }
    }
    return all;
}

std::size_t Sheet::formulaCount() const
{
    std::size_t count = 0;
    for (const Column& column : m_columns) {
        count += column.formulas.size();
    }
    return count;
}

ColumnAttributes& Sheet::column(int column)
{
    assert(column >= 1 && column <= columnCount());
    return m_columns[column - 1].spec;
}

const ColumnAttributes& Sheet::column(int column) const
{
    assert(column >= 1 && column <= columnCount());
    return m_columns[column - 1].spec;
}

CellKind Sheet::cellKind(int column) const
{
    return column >= 1 && column <= columnCount() ? m_columns[column - 1].kind : CellKind::Text;
}

CellKind Sheet::cellKind(int row, int column) const
{
    // A number column's cell is text when its row is in textRows. An out-of-range column is Text
    // in the first test, which keeps the second from indexing m_columns.
    if (cellKind(column) == CellKind::Text || m_columns[column - 1].textRows.contains(row)) {
        return CellKind::Text;
    }
    return CellKind::Number;
}

int Sheet::numberDecimals(int column) const
{
    return column >= 1 && column <= columnCount() ? m_columns[column - 1].decimals : 0;
}

void Sheet::setCellKind(int column, CellKind kind, int decimals)
{
    if (column < 1 || column > columnCount()) {
        return;
    }
    Column& col = m_columns[column - 1];
    col.kind = kind;
    // Negative decimals become 0 and a text column keeps none; the rows formatted as text are
    // forgotten, so every cell takes the new kind.
    col.decimals = kind == CellKind::Number ? std::max(decimals, 0) : 0;
    col.textRows = RowSpans();
}

void Sheet::formatBlockAsText(int row1, int column1, int row2, int column2)
{
    row1 = std::max(row1, 1);
    row2 = std::min(row2, m_rowCount);
    for (int c = std::max(column1, 1); c <= std::min(column2, columnCount()); ++c) {
        Column& col = m_columns[c - 1];
        // A text column's cells are text cells already.
        if (col.kind == CellKind::Number) {
            col.textRows.add(row1, row2);
        }
    }
}

Sheet::ColumnFormat Sheet::columnFormat(int column) const
{
    if (column < 1 || column > columnCount()) {
        return {};
    }
    const Column& col = m_columns[column - 1];
    return ColumnFormat{col.kind, col.decimals, col.textRows};
}

void Sheet::setColumnFormat(int column, ColumnFormat format)
{
    if (column < 1 || column > columnCount()) {
        return;
    }
    Column& col = m_columns[column - 1];
    // Unlike setCellKind, the format is taken as given, decimals included, with no clamping.
    col.kind = format.kind;
    col.decimals = format.decimals;
    col.textRows = std::move(format.textRows);
}

std::optional<double> Sheet::cellValue(int row, int column) const
{
    if (cellKind(row, column) != CellKind::Number) {
        return std::nullopt;
    }
    // Only a number cell whose text parses to a number from kMinNumber to kMaxNumber has a value.
    const auto value = ParseNumber(cellText(row, column));
    if (!value || *value < kMinNumber || *value > kMaxNumber) {
        return std::nullopt;
    }
    return value;
}

std::string Sheet::displayText(int row, int column) const
{
    const std::string_view text = cellText(row, column);
    if (cellValue(row, column)) {
        return ApplyNumericPicture(text, numberDecimals(column));
    }
    return std::string(text);
}

bool Sheet::acceptsEntry(int row, int column, std::string_view text) const
{
    // Text cells, blank or space-only entries and entries starting with '=' pass unparsed; the
    // trim test comes first, so text.front() is never read on an empty entry.
    if (cellKind(row, column) == CellKind::Text || TrimSpaces(text).empty() ||
        text.front() == '=') {
        return true;
    }
    const auto value = ParseNumber(text);
    return value && *value >= kMinNumber && *value <= kMaxNumber;
}

void Sheet::insertRows(int before, int count)
{
    if (count <= 0 || before < 1 || before > m_rowCount + 1) {
        return;
    }
    if (count > INT_MAX - m_rowCount) {
        throw std::length_error("too many sheet rows");
    }
    for (Column& column : m_columns) {
        // Only a column with a stored handle at row `before` needs blanks inserted: with 10
        // handles, inserting before row 11 stores nothing, the new rows falling in the blank tail.
        if (static_cast<std::size_t>(before - 1) < column.cells.size()) {
            ReserveRows(column, column.cells.size() + static_cast<std::size_t>(count));
            column.cells.insert(column.cells.begin() + (before - 1), count, TextArena::kBlank);
        }
        column.textRows.insertRows(before, count);
        ShiftFormulas(column.formulas, before, count);
    }
    m_rowCount += count;
}

void Sheet::deleteRows(int first, int count)
{
    if (first < 1 || first > m_rowCount || count <= 0) {
        return;
    }
    // The count is cut to the rows that exist: deleting 5 rows from row 8 of 10 deletes 3.
    count = std::min(count, m_rowCount - first + 1);
    for (Column& column : m_columns) {
        const int stored = static_cast<int>(column.cells.size());
        if (first <= stored) {
            const auto begin = column.cells.begin() + (first - 1);
            const auto end = begin + std::min(count, stored - first + 1);
            for (auto it = begin; it != end; ++it) {
                column.texts.release(*it);
            }
            column.cells.erase(begin, end);
        }
        column.textRows.deleteRows(first, count);
        column.formulas.erase(column.formulas.lower_bound(first),
                              column.formulas.lower_bound(first + count));
        ShiftFormulas(column.formulas, first + count, -count);
        if (column.texts.wantsCompaction()) {
            CompactColumn(column);
        }
    }
    m_rowCount -= count;
}

void Sheet::insertColumns(int before, int count)
{
    if (count <= 0 || before < 1 || before > columnCount() + 1) {
        return;
    }
    if (count > INT_MAX - columnCount()) {
        throw std::length_error("too many sheet columns");
    }
    const Column blank;
    m_columns.insert(m_columns.begin() + (before - 1), count, blank);
}

void Sheet::deleteColumns(int first, int count)
{
    if (first < 1 || first > columnCount() || count <= 0) {
        return;
    }
    count = std::min(count, columnCount() - first + 1);
    m_columns.erase(m_columns.begin() + (first - 1), m_columns.begin() + (first - 1 + count));
}

Sheet Sheet::copyBlock(int row1, int column1, int row2, int column2) const
{
    // Clipped to the sheet, an empty intersection giving an empty sheet; kind and decimals are
    // copied, the column attributes (spec) are not.
    row1 = std::max(row1, 1);
    column1 = std::max(column1, 1);
    row2 = std::min(row2, m_rowCount);
    column2 = std::min(column2, columnCount());
    if (row1 > row2 || column1 > column2) {
        return Sheet();
    }
    Sheet block(row2 - row1 + 1, column2 - column1 + 1);
    for (int c = column1; c <= column2; ++c) {
        const Column& from = m_columns[c - 1];
        Column& to = block.m_columns[c - column1];
        to.kind = from.kind;
        to.decimals = from.decimals;
        // Rows are renumbered from 1: copying rows 5 to 7 puts row 6's text, text formatting and
        // formula in row 2; empty texts store no handle.
        for (int r = row1; r <= row2; ++r) {
            if (const std::string_view text = cellText(r, c); !text.empty()) {
                CellSlot(to, r - row1 + 1) = to.texts.add(text);
            }
            if (from.kind == CellKind::Number && from.textRows.contains(r)) {
                to.textRows.add(r - row1 + 1, r - row1 + 1);
            }
        }
        for (auto it = from.formulas.lower_bound(row1); it != from.formulas.upper_bound(row2);
             ++it) {
            to.formulas.emplace(it->first - row1 + 1, it->second);
        }
    }
    return block;
}

void Sheet::pasteBlock(int row, int column, const Sheet& block)
{
    // The block's first cell lands at (row, column); cells falling outside the sheet are skipped.
    for (int c = 1; c <= block.columnCount(); ++c) {
        const int target = column + c - 1;
        if (target < 1 || target > columnCount()) {
            continue;
        }
        Column& to = m_columns[target - 1];
        for (int r = 1; r <= block.rowCount(); ++r) {
            const int at = row + r - 1;
            if (at < 1 || at > m_rowCount) {
                continue;
            }
            // setCellText erases the target's formula, so the block's formula is put back after
            // the text.
            setCellText(at, target, block.cellText(r, c));
            if (block.hasFormula(r, c)) {
                to.formulas[at] = std::string(block.formula(r, c));
            }
            // Only a number column keeps text rows: a block cell that is text, including any cell
            // of a text column, marks the row; a number cell unmarks it. The target's kind and
            // decimals stay.
            if (to.kind == CellKind::Number) {
                if (block.cellKind(r, c) == CellKind::Text) {
                    to.textRows.add(at, at);
                } else {
                    to.textRows.remove(at, at);
                }
            }
        }
    }
}

Sheet Sheet::takeColumns(int first, int count)
{
    // Whole columns move out, texts, formulas and formats included, into a sheet of this row
    // count; bad arguments give an empty sheet.
    Sheet taken;
    if (first < 1 || first > columnCount() || count <= 0) {
        return taken;
    }
    count = std::min(count, columnCount() - first + 1);
    const auto begin = m_columns.begin() + (first - 1);
    taken.m_columns.assign(std::make_move_iterator(begin), std::make_move_iterator(begin + count));
    taken.m_rowCount = m_rowCount;
    m_columns.erase(begin, begin + count);
    return taken;
}

void Sheet::putColumns(int before, Sheet columns)
{
    if (before < 1 || before > columnCount() + 1 || columns.columnCount() == 0) {
        return;
    }
    if (columns.columnCount() > INT_MAX - columnCount()) {
        throw std::length_error("too many sheet columns");
    }
    // The columns take this sheet's row count: rows beyond it are released and dropped, and
    // columns from a sheet with fewer rows read blank below their stored handles.
    columns.setRowCount(m_rowCount);
    m_columns.insert(m_columns.begin() + (before - 1),
                     std::make_move_iterator(columns.m_columns.begin()),
                     std::make_move_iterator(columns.m_columns.end()));
}

int Sheet::lastRowWithData() const
{
    // Each column is scanned up from its last handle only while above the best row so far: after a
    // column whose last text is in row 40, one with 25 handles is not read. 0 when every handle is
    // blank.
    int last = 0;
    for (const Column& column : m_columns) {
        for (int r = static_cast<int>(column.cells.size()); r > last; --r) {
            if (column.cells[r - 1] != TextArena::kBlank) {
                last = r;
                break;
            }
        }
    }
    return last;
}

int Sheet::lastColumnWithData() const
{
    // The first column from the right holding a non-blank handle; 0 when none does.
    for (int c = columnCount(); c >= 1; --c) {
        const auto& cells = m_columns[c - 1].cells;
        if (std::any_of(cells.begin(), cells.end(),
                        [](TextArena::Handle h) { return h != TextArena::kBlank; })) {
            return c;
        }
    }
    return 0;
}

int Sheet::widestTextLength(int column) const
{
    // Lengths are in bytes of the stored text, over every row of the sheet; an out-of-range column
    // gives 0, and the result stops at INT_MAX.
    std::size_t widest = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        widest = std::max(widest, cellText(r, column).size());
    }
    return static_cast<int>(std::min<std::size_t>(widest, INT_MAX));
}

std::size_t Sheet::allocatedBytes() const
{
    std::size_t bytes = m_columns.capacity() * sizeof(Column);
    for (const Column& column : m_columns) {
        bytes += column.cells.capacity() * sizeof(TextArena::Handle);
        bytes += column.texts.allocatedBytes();
        bytes += StringHeapBytes(column.spec.typeCode) + StringHeapBytes(column.spec.label) +
                 StringHeapBytes(column.spec.formatCode);
        bytes += column.textRows.allocatedBytes();
        for (const auto& entry : column.formulas) {
            // A map node: the entry and the tree's three links and colour.
            bytes += sizeof(entry) + 4 * sizeof(void*) + StringHeapBytes(entry.second);
        }
    }
    return bytes;
}

// Copies the live texts into a fresh arena, giving every cell a new handle and leaving out the
// trailing blank handles; earlier handles and views go stale.
void Sheet::CompactColumn(Column& column)
{
    // Built aside, so a failure leaves the column as it was.
    TextArena fresh;
    CellHandles cells;
    std::size_t stored = column.cells.size();
    while (stored > 0 && column.cells[stored - 1] == TextArena::kBlank) {
        --stored;
    }
    cells.reserve(stored);
    for (std::size_t i = 0; i < stored; ++i) {
        cells.push_back(fresh.add(column.texts.view(column.cells[i])));
    }
    fresh.shrinkToFit();
    column.texts = std::move(fresh);
    column.cells = std::move(cells);
}

void Sheet::compact()
{
    // Columns with garbage are rebuilt; the rest shrink their arena and lose trailing blank
    // handles. Then each vector gives back spare capacity.
    for (Column& column : m_columns) {
        if (column.texts.garbageBytes() > 0) {
            CompactColumn(column);
        } else {
            column.texts.shrinkToFit();
            while (!column.cells.empty() && column.cells.back() == TextArena::kBlank) {
                column.cells.pop_back();
            }
        }
        column.cells.shrink_to_fit();
    }
    m_columns.shrink_to_fit();
}

} // namespace brevol
