#pragma once

#include "project/ColumnProperties.h"
#include "project/Project.h"
#include "project/SheetEditing.h"
#include "project/SheetFormulas.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class QUndoStack;

namespace brevol {

// The data sheet as a Qt table model: rows and columns of the project's
// Sheet, read where they are (nothing is copied), the type row and the label
// row as the two parts of each column's header, row numbers as the vertical
// header. While the data window is open this model is the only writer of the
// sheet: every change goes through one of its edits, which call the core's
// editing rules, tell the views, and push one step onto the undo stack.
//
// Rows and columns of the edits count from 1, as the core's do; model
// indexes count from 0.
class DataSheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Header roles of the columns: the type row's text and the label row's.
    static constexpr int TypeRole = Qt::UserRole + 1;
    static constexpr int LabelRole = Qt::UserRole + 2;

    DataSheetModel(Project& project, QUndoStack& undoStack, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const Project& project() const { return m_project; }
    const Sheet& sheet() const { return m_project.sheet; }
    QModelIndex cellIndex(int row, int column) const { return index(row - 1, column - 1); }

    // Whether the cell's editor may hand `text` over (a number cell takes
    // numbers within the sheet's limits, blanks and formulas).
    bool acceptsEntry(int row, int column, const QString& text) const;

    // The user's edits: each changes the sheet through the core, marks the
    // project modified and is one step of the undo stack. An edit that would
    // change nothing leaves the stack alone.
    bool enterText(int row, int column, const QString& text);
    void makeFormula(int row, int column);
    void clearBlocks(const std::vector<CellBlock>& blocks);
    void insertColumns(SheetSpan span);
    void insertRows(SheetSpan span);
    void deleteColumns(const DeletePlan& plan);
    void deleteRows(const DeletePlan& plan);
    bool moveBlock(const CellBlock& source, int row, int column);
    void commitType(int column, int typeIndex);
    void commitLabel(int column, const QString& text);
    // The column properties dialog's OK (ApplyColumnProperties): the column's
    // spec, its cells' kind and the other columns' filled types and labels,
    // one step.
    void applyColumnProperties(int column, const ColumnProperties& chosen);

    // The import fills the sheet from outside this model: between the two
    // calls the views look at nothing, afterwards they show the new sheet.
    // The sheet it replaced cannot come back, so the undo steps go.
    void beginRefill();
    void endRefill();

    // FormatBlockAsText after a drop: not a step of its own, as undoing the
    // move puts the cells' kinds back with their texts.
    void formatBlockAsText(const CellBlock& block);

private:
    void push(const QString& text, std::function<void()> redo, std::function<void()> undo,
              bool done = false);
    void writeCell(int row, int column, const CellContent& content);
    void announceCells(const std::vector<CellRef>& cells);
    void announceBlock(const CellBlock& block);
    void announceAll();
    void announceHeaders();
    std::vector<ColumnAttributes> columnSpecs() const;
    void putColumnAttributes(const std::vector<ColumnAttributes>& specs);
    void restoreFormulas(const std::vector<Sheet::CellFormula>& formulas);

    Project& m_project;
    QUndoStack& m_undoStack;
};

} // namespace brevol
