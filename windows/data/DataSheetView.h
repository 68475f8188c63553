#pragma once

#include "project/SheetEditing.h"
#include "windows/rules/DataSheetSelection.h"

#include <QPersistentModelIndex>
#include <QTableView>
#include <optional>
#include <vector>

class QAbstractButton;

namespace brevol {

class DataSheetModel;
class SheetHeaderView;
class SheetItemDelegate;

// The data sheet (`fpsData`): a table view over the DataSheetModel with the
// behaviours of the sheet set-up. Column widths and row heights can be
// changed; several blocks can be selected; typing replaces a cell's text and
// a text beginning with "=" is a formula; the arrow keys and Tab end an edit
// and move, Enter moves down; a selected block can be dragged elsewhere; a
// long text runs on over empty cells; the view never cuts, copies or pastes.
// Its own keys: Ctrl+arrow (and Ctrl+Shift+arrow) to the end of a run,
// Delete clears the selected blocks, and a key released on a cell whose text
// begins with "=" makes that text the cell's formula.
//
// The active cell is where a block's selection began (it stays while Shift
// and the mouse extend the block), as in spreadsheets. Clicks are reported in
// the sheet's coordinates: data rows and columns from 1, the type and label
// rows (kTypeRow, kLabelRow) and the row numbers (kRowHeaderColumn).
class DataSheetView : public QTableView
{
    Q_OBJECT

public:
    explicit DataSheetView(QWidget* parent = nullptr);

    void setSheetModel(DataSheetModel* model);
    DataSheetModel* sheetModel() const { return m_model; }
    SheetHeaderView* columnHeader() const { return m_columnHeader; }

    // The active cell; (1, 1) in a sheet without cells.
    CellRef activeCell() const;
    QModelIndex anchorIndex() const { return m_anchor; }
    // The current block, as the sheet reports its selection.
    SheetSelection selection() const;
    // Every selected block in data rows and columns (the active cell alone
    // when nothing is selected).
    std::vector<CellBlock> selectedBlocks() const;
    // Whether a place of the sheet is selected; a header cell counts when its
    // whole column (row) is.
    bool isSelected(CellRef place) const;
    bool selectingBlock() const { return m_selectingBlock; }

    // Makes a place of the sheet the active cell and the selection: a data
    // cell; a column through its header cell; a row through its number.
    void selectPlace(CellRef place);
    void setActiveCell(CellRef cell);
    // Selects a block as selection() reports it (whole columns or rows for
    // "all" bounds), cut to the sheet, with its active cell.
    void setSelection(const SheetSelection& selection, CellRef active);

    // A header cell's rectangle in this view's coordinates.
    QRect headerCellRect(int column, int headerRow) const;

    // The row numbers' column at least `characters` digits wide.
    void setRowNumberWidth(int characters);
    // Every column, and every column added later, `characters` digits wide.
    void setColumnWidthInCharacters(int characters);

    // Ends an edit in progress, keeping what was typed.
    void finishEditing();

signals:
    void cellClicked(brevol::CellRef place);
    void cellRightClicked(brevol::CellRef place, const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void selectAll() override;

private:
    static std::optional<CursorAction> NavigationOf(int key);
    void pressedOnSheet();
    void ctrlArrow(ArrowKey key, bool shift);
    void extendTo(const QModelIndex& corner);
    void moveActiveCell(CursorAction move, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void selectBlock(const SheetSelection& block);
    QItemSelectionRange currentRange() const;
    std::optional<CellBlock> dropTarget(const QPoint& pos) const;
    void paintCorner();

    DataSheetModel* m_model = nullptr;
    SheetHeaderView* m_columnHeader = nullptr;
    SheetHeaderView* m_rowHeader = nullptr;
    SheetItemDelegate* m_delegate = nullptr;
    QAbstractButton* m_corner = nullptr;

    SelectionOrigin m_origin = SelectionOrigin::Cells;
    bool m_selectingBlock = false;
    QPersistentModelIndex m_anchor;

    // Dragging a block: the cell it was taken by, the block, the place it
    // would land; after a drop, the block it came from until the next press.
    QPersistentModelIndex m_grabbed;
    std::optional<CellBlock> m_dragged;
    QRect m_dropOutline;
    std::optional<CellBlock> m_pendingDrop;
};

} // namespace brevol
