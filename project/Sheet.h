#pragma once

#include "project/ColumnAttributes.h"
#include "project/LargeArrayAllocator.h"
#include "project/RowSpans.h"
#include "project/TextArena.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevol {

// How a column's cells take entries and show their content.
enum class CellKind
{
    Text,  // any text; shown as typed
    Number // a number within the sheet's limits, shown with the column's decimals
};

// The data sheet: a rectangle of cell texts with, per column, its ColumnAttributes
// (the type row, the label row and the format attribute) and its cell kind.
//
// Rows and columns are numbered from 1, as the sheet shows them. Cells keep
// their text exactly as typed or imported; an empty text is a blank cell.
// A number cell whose text is a number within the limits has that number as
// its value, unrounded; the column's decimals only govern its display.
//
// A cell may hold a formula (a text beginning with "="); its text is then the
// value the formula gives, so every reader of cell texts (the data check, the
// engine input, the project file's rows) sees what the cell shows. Formulas
// are few and live beside the cells, per column, keyed by row.
//
// Cell kinds are per column; a number column may hold text cells where a
// block was formatted as text (FormatBlockAsText), kept as spans of rows.
//
// Storage is per column: 4 bytes of handle per row down to the column's last
// text, plus each text's bytes and a length byte (TextArena), so a million
// rows of 8-character values take about 13 bytes a cell; plain cells cost
// nothing more, and the blank cells below a column's last text nothing at
// all, so a sheet's size costs nothing until its cells hold text. Reads are
// O(1); editing a cell is amortised O(1); inserting or deleting rows moves 4
// bytes per stored row and column.
class Sheet
{
public:
    // The values number cells accept: from -99999999999 (11 nines) to
    // 99999999999999 (14 nines).
    static constexpr double kMinNumber = -99999999999.0;
    static constexpr double kMaxNumber = 99999999999999.0;

    Sheet() = default;
    Sheet(int rowCount, int columnCount);

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return static_cast<int>(m_columns.size()); }

    // Grows with blank rows or drops rows at the end.
    void setRowCount(int rowCount);
    // Grows with blank text columns with an empty ColumnAttributes (callers that
    // want "Col n" labels set them), or drops columns at the end.
    void setColumnCount(int columnCount);

    // Cell text; empty for blank cells and for positions outside the sheet.
    // The view is valid until the next change to that column.
    std::string_view cellText(int row, int column) const;
    bool isBlank(int row, int column) const { return cellText(row, column).empty(); }

    // Stores a text as given (no check against the cell kind: imports and
    // loads keep whatever they read); a formula the cell held goes, as the
    // text replaces it. Positions outside the sheet are ignored.
    void setCellText(int row, int column, std::string_view text);
    // As setCellText, for bulk loads whose text never points into this
    // sheet: it spares the copy that setCellText makes for such texts.
    void loadCellText(int row, int column, std::string_view text);

    // Blanks every cell of rows row1 … row2 and columns column1 … column2,
    // formulas included (bounds are clipped to the sheet).
    void clearBlock(int row1, int column1, int row2, int column2);

    // The formula of a cell ("=" and the expression as typed); empty when the
    // cell holds none.
    std::string_view formula(int row, int column) const;
    bool hasFormula(int row, int column) const { return !formula(row, column).empty(); }
    // Gives a cell a formula, or takes it away with an empty text; the
    // cell's text stays until setFormulaValue writes the value.
    void setFormula(int row, int column, std::string_view formula);
    // Writes the value a formula cell shows, keeping its formula.
    void setFormulaValue(int row, int column, std::string_view value);

    struct CellFormula
    {
        int row = 0;
        int column = 0;
        std::string text;
        bool operator==(const CellFormula&) const = default;
    };
    // Every formula of the sheet, column by column, top to bottom.
    std::vector<CellFormula> formulas() const;
    std::size_t formulaCount() const;

    // The column's ColumnAttributes (1 … columnCount). Out-of-range columns are a
    // programming error (asserted).
    ColumnAttributes& column(int column);
    const ColumnAttributes& column(int column) const;

    // The column's kind, and the kind of one of its cells: a number column's
    // cells are number cells except where a block was formatted as text.
    CellKind cellKind(int column) const;
    CellKind cellKind(int row, int column) const;
    int numberDecimals(int column) const; // 0 for text columns
    // Sets the kind of every cell of the column.
    void setCellKind(int column, CellKind kind, int decimals = 0);
    // Makes every cell of the block a text cell (bounds clipped to the sheet).
    void formatBlockAsText(int row1, int column1, int row2, int column2);

    // A column's kind with its text cells, to put back as it was.
    struct ColumnFormat
    {
        CellKind kind = CellKind::Text;
        int decimals = 0;
        RowSpans textRows;
        bool operator==(const ColumnFormat&) const = default;
    };
    ColumnFormat columnFormat(int column) const;
    void setColumnFormat(int column, ColumnFormat format);

    // The value of a number cell: the number its text holds when that lies
    // within the limits. Nothing for text cells, blank cells and other texts.
    std::optional<double> cellValue(int row, int column) const;

    // What the cell shows: for a number cell with a value, the value with the
    // column's decimals (1.5 in a 2-decimal column shows 1.50); else the text.
    std::string displayText(int row, int column) const;

    // Whether the cell editor takes `text` for this cell: a text cell takes
    // anything; a number cell takes a blank, a formula or a number within the
    // limits.
    bool acceptsEntry(int row, int column, std::string_view text) const;

    // Inserts `count` blank rows before row `before` (1 … rowCount + 1).
    void insertRows(int before, int count);
    // Deletes `count` rows from row `first` on (clipped to the sheet).
    void deleteRows(int first, int count);
    // Inserts `count` blank text columns with empty ColumnAttributes before column
    // `before` (1 … columnCount + 1); the columns to their right move along
    // with their specs.
    void insertColumns(int before, int count);
    // Deletes `count` columns from column `first` on, with their specs.
    void deleteColumns(int first, int count);

    // A copy of a block's cells (texts, formulas and text cells) as a sheet of
    // the block's size whose columns have the kinds of the block's columns.
    // Bounds are clipped to the sheet.
    Sheet copyBlock(int row1, int column1, int row2, int column2) const;
    // Writes a block made by copyBlock with its top-left cell at (row,
    // column): texts, formulas, and which cells are text cells. The target
    // columns keep their specs and kinds; cells beyond the sheet are left out.
    void pasteBlock(int row, int column, const Sheet& block);
    // Removes `count` columns from column `first` on and returns them, specs,
    // kinds and formulas included, as a sheet of their own.
    Sheet takeColumns(int first, int count);
    // Inserts the columns of `columns` before column `before` (1 …
    // columnCount + 1), cut or padded with blank cells to this sheet's rows.
    void putColumns(int before, Sheet columns);

    // The last row / column that holds any cell text; 0 when none does.
    int lastRowWithData() const;
    int lastColumnWithData() const;

    // The length of the longest cell text of a column (0 for a blank column),
    // for sizing columns to their content.
    int widestTextLength(int column) const;

    // Heap bytes held by the sheet's cells and column records.
    std::size_t allocatedBytes() const;

    // Makes room for the cells of rows 1 … rows of a column at once, for
    // bulk loads that can tell how far a column will reach: growing step by
    // step would copy its handles again and again.
    void reserveRows(int column, int rows);

    // Releases spare capacity and garbage left by edits; called after bulk
    // loads (imports, opening a file) and when trimming.
    void compact();

private:
    using CellHandles = std::vector<TextArena::Handle, LargeArrayAllocator<TextArena::Handle>>;

    struct Column
    {
        ColumnAttributes spec;
        CellKind kind = CellKind::Text;
        int decimals = 0;
        RowSpans textRows; // text cells of a number column
        CellHandles cells; // rows 1 … size(); those below are blank
        TextArena texts;
        std::map<int, std::string> formulas; // row → formula, for the few cells with one
    };

    bool contains(int row, int column) const;
    // The handle of a cell within the sheet, storing the column down to it.
    static TextArena::Handle& CellSlot(Column& column, int row);
    void storeText(Column& column, int row, std::string_view text);
    static void CompactColumn(Column& column);
    static void ReserveRows(Column& column, std::size_t rows);

    int m_rowCount = 0;
    std::vector<Column> m_columns;
};

} // namespace brevol
