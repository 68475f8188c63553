/*
 * Exposes the project's sheet as a flat Qt table model, turning Qt's zero-based rows and columns
 * into the sheet's one-based ones. Each undoable edit pushes a SheetUndoCommand holding a redo and
 * an undo lambda; the lambdas capture by value the state they need, such as cell contents, column
 * attributes, formats and formulas, with saved or removed sheet blocks held in shared pointers.
 * Changes to cells, blocks or headers are announced so views repaint, and structural changes are
 * bracketed by Qt's begin/end insert or remove calls. beginRefill/endRefill reset the model and
 * empty the undo stack.
 */
#include "windows/data/DataSheetModel.h"

#include "windows/common/CoreText.h"
#include "windows/data/SheetUndoCommand.h"

#include <QUndoStack>
#include <algorithm>
#include <memory>

namespace brevol {

DataSheetModel::DataSheetModel(Project& project, QUndoStack& undoStack, QObject* parent)
    : QAbstractTableModel(parent), m_project(project), m_undoStack(undoStack)
{}

int DataSheetModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent stands for a child level and has no rows.
    return parent.isValid() ? 0 : m_project.rowCount();
}

int DataSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_project.columnCount();
}

QVariant DataSheetModel::data(const QModelIndex& index, int role) const
{
    // checkIndex turns away indexes of other models, out-of-range indexes and ones with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // View cell (0, 0) is sheet cell (1, 1).
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(sheet().displayText(row, column));
    case Qt::EditRole: {
        // The editor opens on the formula when the cell has one, instead of the display text;
        // otherwise on the cell's stored text.
        const std::string_view formula = sheet().formula(row, column);
        return ToQString(formula.empty() ? sheet().cellText(row, column) : formula);
    }
    case Qt::TextAlignmentRole:
        // Number cells right-aligned, as numbers are; text cells from the left,
        // so that a long text can run on into the empty cells beside it.
        return QVariant::fromValue(
            Qt::AlignVCenter |
            (sheet().cellKind(row, column) == CellKind::Number ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

bool DataSheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return false;
    }
    // Edits from a view go through enterText, so they are checked and become undo steps like typed
    // entries.
    return enterText(index.row() + 1, index.column() + 1, value.toString());
}

Qt::ItemFlags DataSheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Every valid cell is enabled, selectable, editable and draggable alike; the model makes no
    // difference between number and text cells here.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

QVariant DataSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row headers are one-based numbers: section 0 shows "1".
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount()) {
            return QString::number(section + 1);
        }
        return {};
    }
    if (section < 0 || section >= columnCount()) {
        return {};
    }
    const ColumnAttributes& spec = m_project.column(section + 1);
    switch (role) {
    // TypeRole gives the column's type code; DisplayRole and LabelRole both give its label.
    case TypeRole:
        return ToQString(spec.typeCode);
    case Qt::DisplayRole:
    case LabelRole:
        return ToQString(spec.label);
    default:
        return {};
    }
}

bool DataSheetModel::acceptsEntry(int row, int column, const QString& text) const
{
    // Same check as enterText makes, so an entry the validator accepts is one enterText will take.
    return sheet().acceptsEntry(row, column, FromQString(text));
}

void DataSheetModel::push(const QString& text, std::function<void()> redo,
                          std::function<void()> undo, bool done)
{
    // The undo stack takes ownership of the command.
    m_undoStack.push(new SheetUndoCommand(text, std::move(redo), std::move(undo), done));
}

void DataSheetModel::writeCell(int row, int column, const CellContent& content)
{
    // Besides the cell itself, every cell SetCellContent reports as changed is announced.
    const std::vector<CellRef> changed = SetCellContent(m_project.sheet, row, column, content);
    m_project.modified = true;
    const QModelIndex cell = cellIndex(row, column);
    emit dataChanged(cell, cell);
    announceCells(changed);
}

bool DataSheetModel::enterText(int row, int column, const QString& text)
{
    const std::string typed = FromQString(text);
    // Coordinates here are one-based; returning false tells the view the entry was not taken.
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount() ||
        !sheet().acceptsEntry(row, column, typed)) {
        return false;
    }
    const CellContent before = CellContentAt(sheet(), row, column);
    // The typed text is stored as the text and, when it reads as a formula, as the formula too.
    const CellContent after{typed, IsFormulaText(typed) ? typed : std::string()};
    // An entry that changes nothing pushes no undo step but still counts as taken. Example: typing
    // "12" over a formula-less "12" returns true at once; typing the same text over a cell that
    // has a formula does push a step.
    if (after.formula.empty() ? before.formula.empty() && before.text == typed
                              : before.formula == after.formula) {
        return true;
    }
    push(
        tr("Typing"), [=, this] { writeCell(row, column, after); },
        [=, this] { writeCell(row, column, before); });
    return true;
}

void DataSheetModel::makeFormula(int row, int column)
{
    const std::string_view text = sheet().cellText(row, column);
    // Only a cell whose text reads as a formula and that has no formula yet is changed; anything
    // else is left as it is.
    if (sheet().hasFormula(row, column) || !IsFormulaText(text)) {
        return;
    }
    // Undo puts back the same text with no formula; redo makes that text the cell's formula.
    const CellContent before{std::string(text), std::string()};
    const CellContent after{std::string(text), std::string(text)};
    push(
        tr("Formula"), [=, this] { writeCell(row, column, after); },
        [=, this] { writeCell(row, column, before); });
}

void DataSheetModel::clearBlocks(const std::vector<CellBlock>& blocks)
{
    bool heldText = false;
    // One shared copy serves the undo lambda however often the command is copied or run.
    auto saved = std::make_shared<std::vector<Sheet>>();
    for (const CellBlock& block : blocks) {
        saved->push_back(sheet().copyBlock(block.row1, block.column1, block.row2, block.column2));
        // A saved copy with any row of data means the clear loses something and needs an undo
        // step.
        heldText = heldText || saved->back().lastRowWithData() > 0;
    }
    // Blocks are captured by value, since the caller's vector need not outlive the command.
    const auto clear = [this, blocks] {
        std::vector<CellRef> changed;
        for (const CellBlock& block : blocks) {
            for (const CellRef& cell : ClearBlock(m_project, block)) {
                changed.push_back(cell);
            }
            announceBlock(block);
        }
        announceCells(changed);
    };
    if (!heldText) {
        // Clearing blank cells only makes them text cells: nothing to undo.
        clear();
        return;
    }
    push(tr("Clear"), clear, [this, blocks, saved] {
        // Counts down from the last block without unsigned wrap-around. Every saved copy was taken
        // before anything was cleared, so overlapping blocks put back the same original cells
        // whichever is pasted last.
        for (std::size_t i = blocks.size(); i-- > 0;) {
            m_project.sheet.pasteBlock(blocks[i].row1, blocks[i].column1, (*saved)[i]);
            announceBlock(blocks[i]);
        }
        m_project.modified = true;
        // Formulas elsewhere that read the restored cells are recalculated and their cells
        // announced.
        announceCells(RecalculateFormulas(m_project.sheet, blocks));
    });
}

void DataSheetModel::insertColumns(SheetSpan span)
{
    // A count of zero or less goes straight to InsertColumns, with no undo step and no insert
    // notifications.
    if (span.count <= 0) {
        InsertColumns(m_project, span);
        return;
    }
    const std::vector<ColumnAttributes> specs = columnSpecs();
    const std::vector<Sheet::CellFormula> formulas = sheet().formulas();
    push(
        span.count == 1 ? tr("Insert Column") : tr("Insert Columns"),
        [this, span] {
            // Qt's range is zero-based and inclusive: first = 3, count = 2 announces columns 2 to
            // 3.
            beginInsertColumns(QModelIndex(), span.first - 1, span.first + span.count - 2);
            InsertColumns(m_project, span);
            endInsertColumns();
            announceHeaders();
            announceAll();
        },
        [this, span, specs, formulas] {
            beginRemoveColumns(QModelIndex(), span.first - 1, span.first + span.count - 2);
            m_project.sheet.takeColumns(span.first, span.count);
            endRemoveColumns();
            putColumnAttributes(specs);
            restoreFormulas(formulas);
        });
}

void DataSheetModel::insertRows(SheetSpan span)
{
    // The formats are saved for every column, so formats[c - 1] belongs to one-based column c.
    const std::vector<ColumnAttributes> specs = columnSpecs();
    std::vector<Sheet::ColumnFormat> formats;
    for (int c = 1; c <= columnCount(); ++c) {
        formats.push_back(sheet().columnFormat(c));
    }
    const std::vector<Sheet::CellFormula> formulas = sheet().formulas();
    push(
        span.count == 1 ? tr("Insert Row") : tr("Insert Rows"),
        [this, span] {
            // Unlike insertColumns, a count of zero or less still becomes an undo step; only the
            // insert and remove notifications are skipped.
            if (span.count > 0) {
                beginInsertRows(QModelIndex(), span.first - 1, span.first + span.count - 2);
            }
            InsertRows(m_project, span);
            if (span.count > 0) {
                endInsertRows();
            }
            announceHeaders();
            announceAll();
        },
        [this, span, specs, formats, formulas] {
            if (span.count > 0) {
                beginRemoveRows(QModelIndex(), span.first - 1, span.first + span.count - 2);
                m_project.sheet.deleteRows(span.first, span.count);
                endRemoveRows();
            }
            for (int c = 1; c <= columnCount(); ++c) {
                m_project.sheet.setColumnFormat(c, formats[c - 1]);
            }
            putColumnAttributes(specs);
            restoreFormulas(formulas);
        });
}

void DataSheetModel::deleteColumns(const DeletePlan& plan)
{
    if (plan.span.count <= 0) {
        DeleteColumns(m_project, plan);
        return;
    }
    const SheetSpan span = plan.span;
    const std::vector<Sheet::CellFormula> formulas = sheet().formulas();
    // Empty until redo fills it with what DeleteColumns took out; undo hands it back.
    auto removed = std::make_shared<Sheet>();
    push(
        span.count == 1 ? tr("Delete Column") : tr("Delete Columns"),
        [this, plan, span, removed] {
            beginRemoveColumns(QModelIndex(), span.first - 1, span.first + span.count - 2);
            *removed = DeleteColumns(m_project, plan);
            endRemoveColumns();
            announceAll();
        },
        [this, span, removed, formulas] {
            beginInsertColumns(QModelIndex(), span.first - 1, span.first + span.count - 2);
            // Moving out leaves the shared sheet empty; the next redo fills it again before any
            // undo can use it.
            m_project.sheet.putColumns(span.first, std::move(*removed));
            endInsertColumns();
            announceHeaders();
            restoreFormulas(formulas);
        });
}

void DataSheetModel::deleteRows(const DeletePlan& plan)
{
    if (plan.span.count <= 0) {
        DeleteRows(m_project, plan);
        return;
    }
    const SheetSpan span = plan.span;
    const std::vector<Sheet::CellFormula> formulas = sheet().formulas();
    auto removed = std::make_shared<Sheet>();
    push(
        span.count == 1 ? tr("Delete Row") : tr("Delete Rows"),
        [this, plan, span, removed] {
            beginRemoveRows(QModelIndex(), span.first - 1, span.first + span.count - 2);
            *removed = DeleteRows(m_project, plan);
            endRemoveRows();
            announceAll();
        },
        [this, span, removed, formulas] {
            beginInsertRows(QModelIndex(), span.first - 1, span.first + span.count - 2);
            // The rows come back empty, then the removed cells are pasted in from column 1.
            m_project.sheet.insertRows(span.first, span.count);
            m_project.sheet.pasteBlock(span.first, 1, *removed);
            endInsertRows();
            restoreFormulas(formulas);
        });
}

bool DataSheetModel::moveBlock(const CellBlock& source, int row, int column)
{
    // The target has the source's size, anchored at (row, column): source rows 2 to 4 of column 1
    // moved to (5, 2) gives rows 5 to 7 of column 2.
    const CellBlock target{row, column, row + source.row2 - source.row1,
                           column + source.column2 - source.column1};
    // A move onto itself, or with either block reaching outside the sheet, is refused with no undo
    // step.
    if (target == source || source.row1 < 1 || source.column1 < 1 || row < 1 || column < 1 ||
        source.row2 > rowCount() || source.column2 > columnCount() || target.row2 > rowCount() ||
        target.column2 > columnCount()) {
        return false;
    }
    // Both copies are taken from the sheet before the move, so pasting them back restores both
    // areas even where they overlap.
    auto from = std::make_shared<Sheet>(
        sheet().copyBlock(source.row1, source.column1, source.row2, source.column2));
    auto to = std::make_shared<Sheet>(
        sheet().copyBlock(target.row1, target.column1, target.row2, target.column2));
    push(
        tr("Move"),
        [this, source, target] {
            std::vector<CellRef> changed;
            MoveBlock(m_project, source, target.row1, target.column1, changed);
            announceBlock(source);
            announceBlock(target);
            announceCells(changed);
        },
        [this, source, target, from, to] {
            m_project.sheet.pasteBlock(target.row1, target.column1, *to);
            m_project.sheet.pasteBlock(source.row1, source.column1, *from);
            m_project.modified = true;
            announceBlock(source);
            announceBlock(target);
            announceCells(RecalculateFormulas(m_project.sheet, {source, target}));
        });
    return true;
}

void DataSheetModel::commitType(int column, int typeIndex)
{
    const std::vector<ColumnAttributes> before = columnSpecs();
    // The change is made first and compared afterwards; when the attributes come out the same, no
    // undo step is pushed.
    CommitColumnType(m_project, column, typeIndex);
    const std::vector<ColumnAttributes> after = columnSpecs();
    if (after == before) {
        return;
    }
    // Headers are announced here because the command is pushed as already done.
    announceHeaders();
    push(
        tr("Column Type"),
        [this, after] {
            putColumnAttributes(after);
            m_project.modified = true;
        },
        [this, before] {
            putColumnAttributes(before);
            m_project.modified = true;
        },
        true);
}

void DataSheetModel::applyColumnProperties(int column, const ColumnProperties& chosen)
{
    if (column < 1 || column > columnCount()) {
        return;
    }
    // The column is compared both on its attributes and on the sheet's format for it; a change in
    // either makes an undo step.
    const std::vector<ColumnAttributes> specsBefore = columnSpecs();
    const Sheet::ColumnFormat formatBefore = sheet().columnFormat(column);
    ApplyColumnProperties(m_project, column, chosen);
    const std::vector<ColumnAttributes> specsAfter = columnSpecs();
    const Sheet::ColumnFormat formatAfter = sheet().columnFormat(column);
    if (specsAfter == specsBefore && formatAfter == formatBefore) {
        return;
    }
    // The cells of the column show their values in the new kind.
    announceHeaders();
    announceBlock(CellBlock{1, column, rowCount(), column});
    // One lambda serves both redo and undo, each capturing its own copy of it along with the state
    // it puts back.
    const auto put = [this, column](const std::vector<ColumnAttributes>& specs,
                                    const Sheet::ColumnFormat& format) {
        putColumnAttributes(specs);
        m_project.sheet.setColumnFormat(column, format);
        m_project.modified = true;
        announceBlock(CellBlock{1, column, rowCount(), column});
    };
    push(
        tr("Column Properties"), [put, specsAfter, formatAfter] { put(specsAfter, formatAfter); },
        [put, specsBefore, formatBefore] { put(specsBefore, formatBefore); }, true);
}

void DataSheetModel::commitLabel(int column, const QString& text)
{
    if (column < 1 || column > columnCount()) {
        return;
    }
    // The old label is read before the commit so undo can put it back.
    const std::string before = m_project.column(column).label;
    // A false result means nothing was committed, so no undo step is pushed.
    if (!CommitColumnLabel(m_project, column, FromQString(text))) {
        return;
    }
    // Redo uses the label as stored after the commit, not the typed text.
    const std::string after = m_project.column(column).label;
    // Header sections are zero-based: column 1 is section 0.
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    const auto put = [this, column](const std::string& label) {
        m_project.column(column).label = label;
        m_project.modified = true;
        emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
    };
    push(
        tr("Label"), [put, after] { put(after); }, [put, before] { put(before); }, true);
}

void DataSheetModel::formatBlockAsText(const CellBlock& block)
{
    // This change is not pushed onto the undo stack.
    m_project.sheet.formatBlockAsText(block.row1, block.column1, block.row2, block.column2);
    announceBlock(block);
}

void DataSheetModel::announceCells(const std::vector<CellRef>& cells)
{
    for (const CellRef& cell : cells) {
        const QModelIndex changed = cellIndex(cell.row, cell.column);
        emit dataChanged(changed, changed);
    }
}

void DataSheetModel::announceBlock(const CellBlock& block)
{
    // Clamps the block to the sheet: {0, 2, 500, 2} on a 100-row sheet announces rows 1 to 100 of
    // column 2; a block wholly outside emits nothing.
    const int row1 = std::max(block.row1, 1);
    const int column1 = std::max(block.column1, 1);
    const int row2 = std::min(block.row2, rowCount());
    const int column2 = std::min(block.column2, columnCount());
    if (row1 <= row2 && column1 <= column2) {
        emit dataChanged(cellIndex(row1, column1), cellIndex(row2, column2));
    }
}

void DataSheetModel::announceAll()
{
    // On an empty sheet the clamped block is empty and nothing is emitted.
    announceBlock(CellBlock{1, 1, rowCount(), columnCount()});
}

void DataSheetModel::announceHeaders()
{
    // With no columns there is no range to announce, and 0 to -1 would not be one.
    if (columnCount() > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
}

std::vector<ColumnAttributes> DataSheetModel::columnSpecs() const
{
    std::vector<ColumnAttributes> specs;
    specs.reserve(columnCount());
    for (int c = 1; c <= columnCount(); ++c) {
        specs.push_back(m_project.column(c));
    }
    return specs;
}

void DataSheetModel::putColumnAttributes(const std::vector<ColumnAttributes>& specs)
{
    // Stops at whichever is shorter, the current columns or the saved list.
    for (int c = 1; c <= columnCount() && c <= static_cast<int>(specs.size()); ++c) {
        m_project.column(c) = specs[c - 1];
    }
    announceHeaders();
}

void DataSheetModel::restoreFormulas(const std::vector<Sheet::CellFormula>& formulas)
{
    RestoreFormulas(m_project.sheet, formulas);
    m_project.modified = true;
    announceAll();
}

void DataSheetModel::beginRefill()
{
    // beginRefill and endRefill bracket a wholesale reload of the project and must be called in
    // that order.
    beginResetModel();
}

void DataSheetModel::endRefill()
{
    endResetModel();
    // Undo steps hold positions and old contents of the data replaced by the refill, so they are
    // dropped.
    m_undoStack.clear();
}

} // namespace brevol
