/*
 * Shows the DataSheetModel as a spreadsheet grid and turns mouse, keyboard and drag input into its
 * selections and edits. The view keeps the active cell in m_anchor apart from Qt's current index,
 * which marks the far corner of a block, and records in m_origin whether the selection was made by
 * cells, whole rows, whole columns or the whole sheet, so that extending it keeps whole rows and
 * columns whole. Keys move or extend, Ctrl+arrows defer to CtrlArrow, Delete clears through the
 * model, and other key releases ask the model to make a formula. A block can be dragged only
 * within this view: the drop calls moveBlock, and the next press on the sheet formats the source
 * cells as text. Clicks leave as cellClicked and cellRightClicked with 1-based places, header
 * places using header row numbers and kRowHeaderColumn.
 */
#include "windows/data/DataSheetView.h"

#include "windows/data/DataSheetModel.h"
#include "windows/data/SheetHeaderView.h"
#include "windows/data/SheetItemDelegate.h"

#include <QAbstractButton>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

namespace brevol {

namespace {

// A dragged block travels inside this view only; the drop reads the block
// from the view, so the data carry nothing.
const QString kBlockMimeType = QStringLiteral("application/x-brevol-sheet-block");

// The colour of selected cells.
const QColor kSelectionColour(159, 207, 207);

// Only the four arrow keys map; used to spot Ctrl+arrow presses and to skip arrow releases in
// keyReleaseEvent.
std::optional<ArrowKey> ArrowOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return ArrowKey::Up;
    case Qt::Key_Down:
        return ArrowKey::Down;
    case Qt::Key_Left:
        return ArrowKey::Left;
    case Qt::Key_Right:
        return ArrowKey::Right;
    default:
        return std::nullopt;
    }
}

// Pressing and releasing a modifier alone must not count as a key that finishes a cell entry.
bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

// Maps the navigation keys to the cursor actions moveCursor understands; any other key gives
// nullopt and falls through to QTableView's own handling.
std::optional<QAbstractItemView::CursorAction> DataSheetView::NavigationOf(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return QAbstractItemView::MoveUp;
    case Qt::Key_Down:
        return QAbstractItemView::MoveDown;
    case Qt::Key_Left:
        return QAbstractItemView::MoveLeft;
    case Qt::Key_Right:
        return QAbstractItemView::MoveRight;
    case Qt::Key_Home:
        return QAbstractItemView::MoveHome;
    case Qt::Key_End:
        return QAbstractItemView::MoveEnd;
    case Qt::Key_PageUp:
        return QAbstractItemView::MovePageUp;
    case Qt::Key_PageDown:
        return QAbstractItemView::MovePageDown;
    default:
        return std::nullopt;
    }
}

DataSheetView::DataSheetView(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("fpsData"));
    m_columnHeader = new SheetHeaderView(Qt::Horizontal, this);
    m_rowHeader = new SheetHeaderView(Qt::Vertical, this);
    setHorizontalHeader(m_columnHeader);
    setVerticalHeader(m_rowHeader);
    m_delegate = new SheetItemDelegate(*this);
    setItemDelegate(m_delegate);
    // The array is indexed by the enum's underlying value, so its order must follow the
    // declaration order of SheetItemDelegate::Move; for instance value 4 gives MoveNext.
    connect(m_delegate, &SheetItemDelegate::editEndedWithMove, this,
            [this](SheetItemDelegate::Move move) {
                static constexpr CursorAction kActions[] = {MoveUp,    MoveDown, MoveLeft,
                                                            MoveRight, MoveNext, MovePrevious};
                moveActiveCell(kActions[static_cast<int>(move)]);
            });

    // The sheet's behaviours: resizable rows and columns, both scroll bars,
    // several blocks, typing replaces, blocks can be dragged, long texts run
    // on, solid grid lines.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed lets typing open an editor; edit() below sends that editor to the active cell.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(false);

    QPalette colours = palette();
    // Both the active and inactive groups are set so the selection keeps its colour when the view
    // loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, kSelectionColour);
        colours.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    setPalette(colours);

    // A data row as high as the sheet font needs; columns about ten digits wide.
    const QFontMetrics metrics = fontMetrics();
    // For a font 16 pixels high a row is at least 8 pixels and 22 by default; the floor of 4 keeps
    // tiny fonts from giving zero-high rows.
    m_rowHeader->setMinimumSectionSize(std::max(4, metrics.height() / 2));
    m_rowHeader->setDefaultSectionSize(metrics.height() + 6);
    m_rowHeader->setSectionResizeMode(QHeaderView::Interactive);
    m_columnHeader->setMinimumSectionSize(std::max(4, metrics.averageCharWidth()));
    // The width of ten zeros plus 8 pixels of margin, e.g. 78 with 7-pixel digits.
    m_columnHeader->setDefaultSectionSize(metrics.horizontalAdvance(QString(10, u'0')) + 8);
    m_columnHeader->setSectionResizeMode(QHeaderView::Interactive);

    // The table view's corner button, between the two headers; it is filtered so its painting and
    // clicks can be replaced.
    m_corner = findChild<QAbstractButton*>();
    if (m_corner) {
        m_corner->installEventFilter(this);
        connect(m_corner, &QAbstractButton::clicked, this, [this] {
            // A corner click is reported as the type-row place of the row-header column.
            emit cellClicked({kTypeRow, kRowHeaderColumn});
        });
    }

    // Pressing any header runs the pending drop clean-up first; releasing it ends the block
    // selection state used by Ctrl+arrows.
    for (SheetHeaderView* header : {m_columnHeader, m_rowHeader}) {
        connect(header, &SheetHeaderView::headerPressed, this, &DataSheetView::pressedOnSheet);
        connect(header, &SheetHeaderView::headerReleased, this,
                [this] { m_selectingBlock = false; });
    }
    // After the table view has selected the column or row.
    connect(m_columnHeader, &QHeaderView::sectionPressed, this, [this] {
        // Runs after the header has selected the column; without Shift the new current index
        // becomes the active cell, with Shift the old one stays so the block grows from it.
        m_origin = SelectionOrigin::Columns;
        if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
            m_anchor = currentIndex();
        }
    });
    connect(m_rowHeader, &QHeaderView::sectionPressed, this, [this] {
        m_origin = SelectionOrigin::Rows;
        if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
            m_anchor = currentIndex();
        }
    });
    connect(m_columnHeader, &SheetHeaderView::headerClicked, this,
            [this](int section, int headerRow) {
                // Sections count from 0, so column section 2 is reported as column 3 with the
                // header row the header view found.
                emit cellClicked({headerRow, section + 1});
            });
    connect(m_columnHeader, &SheetHeaderView::headerRightClicked, this,
            [this](int section, int headerRow, const QPoint& pos) {
                emit cellRightClicked({headerRow, section + 1}, pos);
            });
    connect(m_rowHeader, &SheetHeaderView::headerClicked, this, [this](int section) {
        emit cellClicked({section + 1, kRowHeaderColumn});
    });
    connect(m_rowHeader, &SheetHeaderView::headerRightClicked, this,
            [this](int section, int, const QPoint& pos) {
                emit cellRightClicked({section + 1, kRowHeaderColumn}, pos);
            });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // Model rows and columns count from 0, places from 1.
        emit cellClicked({index.row() + 1, index.column() + 1});
    });
}

void DataSheetView::setSheetModel(DataSheetModel* model)
{
    m_model = model;
    setModel(model);
    // An empty sheet has no cell (1, 1), so nothing is made active.
    if (model && model->rowCount() > 0 && model->columnCount() > 0) {
        setActiveCell({1, 1});
    }
}

CellRef DataSheetView::activeCell() const
{
    // The anchor comes first because the current index may be the far corner of a block; with
    // neither, (1, 1) is returned even for an empty sheet.
    const QModelIndex index = m_anchor.isValid() ? QModelIndex(m_anchor) : currentIndex();
    if (!index.isValid()) {
        return CellRef{1, 1};
    }
    return CellRef{index.row() + 1, index.column() + 1};
}

QItemSelectionRange DataSheetView::currentRange() const
{
    // Picks the range that holds the current index, else the last range, else an invalid range
    // when nothing is selected.
    if (!selectionModel()) {
        return {};
    }
    const QItemSelection selected = selectionModel()->selection();
    const QModelIndex current = currentIndex();
    for (const QItemSelectionRange& range : selected) {
        if (range.contains(current)) {
            return range;
        }
    }
    return selected.isEmpty() ? QItemSelectionRange() : selected.constLast();
}

SheetSelection DataSheetView::selection() const
{
    const QItemSelectionRange range = currentRange();
    // Without a range or a model the selection is just the active cell.
    if (!range.isValid() || !m_model) {
        const CellRef active = activeCell();
        return SheetSelection{active.column, active.row, active.column, active.row};
    }
    // The 0-based range is turned into 1-based bounds and weighed by SelectionOfBlock against the
    // sheet's size and how the selection was made.
    return SelectionOfBlock(range.top() + 1, range.left() + 1, range.bottom() + 1,
                            range.right() + 1, m_model->rowCount(), m_model->columnCount(),
                            m_origin);
}

std::vector<CellBlock> DataSheetView::selectedBlocks() const
{
    // Each selection range becomes one 1-based block: a range over rows 0 to 2 of column 1 gives
    // rows 1 to 3 of column 2.
    std::vector<CellBlock> blocks;
    if (selectionModel()) {
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            blocks.push_back(CellBlock{range.top() + 1, range.left() + 1, range.bottom() + 1,
                                       range.right() + 1});
        }
    }
    // With nothing selected in a non-empty sheet the active cell alone is the block, so callers
    // always get at least one block there.
    if (blocks.empty() && m_model && m_model->rowCount() > 0 && m_model->columnCount() > 0) {
        const CellRef active = activeCell();
        blocks.push_back(CellBlock{active.row, active.column, active.row, active.column});
    }
    return blocks;
}

bool DataSheetView::isSelected(CellRef place) const
{
    const auto [row, column] = place;
    if (!m_model || !selectionModel()) {
        return false;
    }
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    // Data cells ask the selection model directly; header places are selected only when a range
    // covers their whole column or row.
    if (column >= 1 && row >= 1) {
        return selectionModel()->isSelected(m_model->cellIndex(row, column));
    }
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // A column's header cell counts when some range runs from row 0 to the last row across
        // that column: with 10 rows, a range rows 0 to 9, columns 2 to 3 selects the headers of
        // columns 3 and 4.
        if (IsHeaderRow(row) && column >= 1 && range.left() <= column - 1 &&
            range.right() >= column - 1 && range.top() == 0 && range.bottom() == rows - 1) {
            return true;
        }
        if (column == kRowHeaderColumn && row >= 1 && range.top() <= row - 1 &&
            range.bottom() >= row - 1 && range.left() == 0 && range.right() == columns - 1) {
            return true;
        }
    }
    return false;
}

void DataSheetView::selectPlace(CellRef place)
{
    const auto [row, column] = place;
    // A data cell becomes active; a header cell selects its whole column and a row number its
    // whole row, each with the matching origin and the new current index as active cell.
    if (column >= 1 && row >= 1) {
        setActiveCell({row, column});
    } else if (column >= 1 && IsHeaderRow(row)) {
        selectColumn(column - 1);
        m_origin = SelectionOrigin::Columns;
        m_anchor = currentIndex();
    } else if (column == kRowHeaderColumn && row >= 1) {
        selectRow(row - 1);
        m_origin = SelectionOrigin::Rows;
        m_anchor = currentIndex();
    }
    // The whole viewport is repainted since a column or row selection touches many cells.
    viewport()->update();
}

void DataSheetView::setActiveCell(CellRef cell)
{
    if (!m_model) {
        return;
    }
    // Places outside the sheet give an invalid index and change nothing.
    const QModelIndex index = m_model->cellIndex(cell.row, cell.column);
    if (!index.isValid()) {
        return;
    }
    const QModelIndex before = m_anchor;
    m_anchor = index;
    m_origin = SelectionOrigin::Cells;
    // ClearAndSelect drops every other block, leaving the one cell selected and current.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Repaints the old and the new active cell, as the selection model only repaints what it
    // selected.
    update(before);
    update(index);
}

void DataSheetView::setSelection(const SheetSelection& selection, CellRef active)
{
    const int rows = m_model ? m_model->rowCount() : 0;
    const int columns = m_model ? m_model->columnCount() : 0;
    if (rows == 0 || columns == 0) {
        return;
    }
    // A first row or column below 1 means all rows or all columns.
    const bool allRows = selection.firstRow < 1;
    const bool allColumns = selection.firstColumn < 1;
    // Bounds are pulled into the sheet: with 20 rows, rows 5 to 30 become 5 to 20, and a last row
    // above the first is raised to it.
    const int row1 = allRows ? 1 : std::min(selection.firstRow, rows);
    const int row2 = allRows ? rows : std::clamp(selection.lastRow, row1, rows);
    const int column1 = allColumns ? 1 : std::min(selection.firstColumn, columns);
    const int column2 = allColumns ? columns : std::clamp(selection.lastColumn, column1, columns);
    const QModelIndex anchor =
        m_model->cellIndex(std::clamp(active.row, 1, rows), std::clamp(active.column, 1, columns));
    const QModelIndex before = m_anchor;
    m_anchor = anchor;
    // NoUpdate moves the current index without touching the selection, which the next call
    // replaces.
    selectionModel()->setCurrentIndex(anchor, QItemSelectionModel::NoUpdate);
    selectionModel()->select(
        QItemSelection(m_model->cellIndex(row1, column1), m_model->cellIndex(row2, column2)),
        QItemSelectionModel::ClearAndSelect);
    // The origin follows which bounds covered everything, so later extension keeps whole rows or
    // columns.
    m_origin = allRows && allColumns ? SelectionOrigin::Sheet
               : allRows             ? SelectionOrigin::Columns
               : allColumns          ? SelectionOrigin::Rows
                                     : SelectionOrigin::Cells;
    update(before);
    update(anchor);
}

QRect DataSheetView::headerCellRect(int column, int headerRow) const
{
    // Column sections count from 0 in the header; the type row is the top typeRowHeight pixels of
    // the header and the label row the rest of its height.
    const int x = m_columnHeader->sectionViewportPosition(column - 1);
    const int typeHeight = m_columnHeader->typeRowHeight();
    const int top = headerRow == kTypeRow ? 0 : typeHeight;
    const int height =
        headerRow == kTypeRow ? typeHeight : m_columnHeader->viewport()->height() - typeHeight;
    // The header's viewport point is mapped into this view's coordinates so callers can place
    // widgets over the header cell.
    return QRect(m_columnHeader->viewport()->mapTo(this, QPoint(x, top)),
                 QSize(m_columnHeader->sectionSize(column - 1), height));
}

void DataSheetView::finishEditing()
{
    QWidget* editor = m_delegate->openEditor();
    // Only an open editor in the editing state is committed and closed; otherwise nothing happens.
    if (editor && state() == QAbstractItemView::EditingState) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataSheetView::keyPressEvent(QKeyEvent* event)
{
    if (!m_model) {
        QTableView::keyPressEvent(event);
        return;
    }
    // The sheet itself never cuts, copies or pastes.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    const int key = event->key();
    // The keypad modifier is dropped so keypad arrows and Enter behave like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+arrow, with or without Shift, is decided by CtrlArrow and not by Qt's cursor moves.
    if (const auto arrow = ArrowOf(key); arrow && (modifiers & Qt::ControlModifier)) {
        ctrlArrow(*arrow, modifiers & Qt::ShiftModifier);
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        std::vector<CellBlock> blocks;
        // Each selected block is turned into the area the core clears for that selection, and all
        // of them go to the model in one call.
        for (const CellBlock& block : selectedBlocks()) {
            const SheetSelection selection =
                SelectionOfBlock(block.row1, block.column1, block.row2, block.column2,
                                 m_model->rowCount(), m_model->columnCount(), m_origin);
            blocks.push_back(ClearBlockArea(m_model->sheet(), selection));
        }
        m_model->clearBlocks(blocks);
        // The base class still sees Delete after the model has cleared the cells.
        QTableView::keyPressEvent(event);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // Return and Enter move down instead of Qt's default handling.
        moveActiveCell(MoveDown);
        event->accept();
        return;
    }
    if (const auto move = NavigationOf(key)) {
        // Shift plus a navigation key moves the far corner from the current index and reselects
        // from the active cell to it.
        if (modifiers == Qt::ShiftModifier) {
            extendTo(moveCursor(*move, modifiers));
            event->accept();
            return;
        }
        // Without Shift the active cell moves; other combinations containing Shift go on to
        // QTableView.
        if (!(modifiers & Qt::ShiftModifier)) {
            moveActiveCell(*move, modifiers);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
    // Tab and Backtab are moved by Qt; the new current index is then made active so the anchor
    // follows it.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        setActiveCell(CellRef{currentIndex().row() + 1, currentIndex().column() + 1});
    }
}

void DataSheetView::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    const int key = event->key();
    // After any other key released outside editing, such as a printable key or Delete, the model
    // is asked to turn the active cell into a formula; Ctrl+C and Ctrl+Y are skipped as well.
    if (!m_model || state() == QAbstractItemView::EditingState || ArrowOf(key) ||
        key == Qt::Key_Return || key == Qt::Key_Enter || IsModifierKey(key) ||
        (key == Qt::Key_C && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        (key == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) {
        // Modifier keys and the undo keys are left out too: otherwise undoing
        // a formula would make it again at once.
        return;
    }
    const CellRef active = activeCell();
    m_model->makeFormula(active.row, active.column);
}

void DataSheetView::mousePressEvent(QMouseEvent* event)
{
    // A press first runs the pending drop clean-up, before this press can change the selection or
    // start a new drag.
    pressedOnSheet();
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A right click only reports the cell and is accepted, so the selection stays as it was.
    if (event->button() == Qt::RightButton) {
        if (index.isValid()) {
            emit cellRightClicked({index.row() + 1, index.column() + 1},
                                  event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->button() == Qt::LeftButton && modifiers == Qt::ShiftModifier && index.isValid() &&
        m_anchor.isValid() && state() != QAbstractItemView::EditingState) {
        // Shift+click extends the active cell's block to the cell clicked.
        m_origin = SelectionOrigin::Cells;
        extendTo(index);
        event->accept();
        return;
    }
    // Remembered as the grabbed cell, which startDrag and dropTarget use to place the block
    // relative to the mouse.
    m_grabbed = index;
    QTableView::mousePressEvent(event);
    // Without Shift the cell Qt made current becomes active; with Shift (e.g. Ctrl+Shift) the
    // anchor stays.
    if (!(modifiers & Qt::ShiftModifier) && currentIndex().isValid()) {
        const QModelIndex before = m_anchor;
        m_anchor = currentIndex();
        update(before);
    }
    m_origin = SelectionOrigin::Cells;
}

void DataSheetView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    // A block has been selected.
    m_selectingBlock = false;
}

void DataSheetView::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!m_model || !selectionModel()) {
        return;
    }
    const QItemSelection all = selectionModel()->selection();
    // A block is being selected when there are several ranges or one range of more than one cell;
    // the product is taken in 64 bits so it cannot overflow.
    m_selectingBlock =
        all.size() > 1 ||
        (all.size() == 1 && static_cast<qint64>(all.front().width()) * all.front().height() > 1);
    const QItemSelectionRange range = currentRange();
    const bool everyRow =
        range.isValid() && range.top() == 0 && range.bottom() == m_model->rowCount() - 1;
    const bool everyColumn =
        range.isValid() && range.left() == 0 && range.right() == m_model->columnCount() - 1;
    // Once the current range no longer spans every row (for columns), every column (for rows) or
    // both (for the sheet), the selection counts as plain cells.
    if ((m_origin == SelectionOrigin::Columns && !everyRow) ||
        (m_origin == SelectionOrigin::Rows && !everyColumn) ||
        (m_origin == SelectionOrigin::Sheet && !(everyRow && everyColumn))) {
        m_origin = SelectionOrigin::Cells;
    }
}

bool DataSheetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Typing edits the active cell, wherever the block's far corner is.
    if ((trigger == QAbstractItemView::AnyKeyPressed ||
         trigger == QAbstractItemView::EditKeyPressed) &&
        m_anchor.isValid() && index != m_anchor && state() != QAbstractItemView::EditingState) {
        setActiveCell(activeCell());
        return QTableView::edit(currentIndex(), trigger, event);
    }
    return QTableView::edit(index, trigger, event);
}

void DataSheetView::selectAll()
{
    // Selecting everything makes the sheet the origin, so Shift moves keep it whole.
    QTableView::selectAll();
    m_origin = SelectionOrigin::Sheet;
}

void DataSheetView::pressedOnSheet()
{
    // The drop clean-up: the cells a block was dragged from become text cells.
    if (m_pendingDrop && m_model) {
        m_model->formatBlockAsText(*m_pendingDrop);
    }
    m_pendingDrop.reset();
}

void DataSheetView::ctrlArrow(ArrowKey key, bool shift)
{
    // CtrlArrow gets the sheet, the key, Shift, whether a block is being selected, the active cell
    // and the selection, and decides between moving the active cell and selecting a block.
    const CtrlArrowMove move =
        CtrlArrow(m_model->sheet(), key, shift, m_selectingBlock, activeCell(), selection());
    if (move.movesActiveCell) {
        setActiveCell(move.active);
        scrollTo(currentIndex());
    } else {
        selectBlock(move.selection);
    }
}

void DataSheetView::selectBlock(const SheetSelection& block)
{
    // Blocks reaching outside the sheet give invalid indexes and are ignored.
    const QModelIndex topLeft = m_model->cellIndex(block.firstRow, block.firstColumn);
    const QModelIndex bottomRight = m_model->cellIndex(block.lastRow, block.lastColumn);
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    // Whole rows extended up or down stay whole rows (whole columns extended
    // sideways stay whole columns), so the selection keeps its kind.
    const bool everyRow = block.firstRow == 1 && block.lastRow == m_model->rowCount();
    const bool everyColumn = block.firstColumn == 1 && block.lastColumn == m_model->columnCount();
    // A block spanning every row counts as columns only if it was made from columns or the sheet.
    const bool byColumns =
        everyRow && (m_origin == SelectionOrigin::Columns || m_origin == SelectionOrigin::Sheet);
    const bool byRows =
        everyColumn && (m_origin == SelectionOrigin::Rows || m_origin == SelectionOrigin::Sheet);
    selectionModel()->select(QItemSelection(topLeft, bottomRight),
                             QItemSelectionModel::ClearAndSelect);
    m_origin = byColumns && byRows ? SelectionOrigin::Sheet
               : byColumns         ? SelectionOrigin::Columns
               : byRows            ? SelectionOrigin::Rows
                                   : SelectionOrigin::Cells;
    // The far corner is the one away from the active cell; further moves
    // with Shift go on from there. Along whole rows (columns) it keeps the
    // column (row) in view: the sheet scrolls only in the key's direction.
    const CellRef active = activeCell();
    const QModelIndex current = currentIndex();
    // With the active cell at row 3, column 2 and the block rows 3 to 7, columns 2 to 4, the far
    // corner is row 7, column 4.
    int row = active.row == block.firstRow ? block.lastRow : block.firstRow;
    int column = active.column == block.firstColumn ? block.lastColumn : block.firstColumn;
    if (byRows && current.isValid()) {
        column = current.column() + 1;
    }
    if (byColumns && current.isValid()) {
        row = current.row() + 1;
    }
    selectionModel()->setCurrentIndex(m_model->cellIndex(row, column),
                                      QItemSelectionModel::NoUpdate);
}

void DataSheetView::extendTo(const QModelIndex& corner)
{
    if (!corner.isValid()) {
        return;
    }
    if (!m_anchor.isValid()) {
        m_anchor = currentIndex().isValid() ? currentIndex() : corner;
    }
    // Indexes here count from 0: anchor row 2, column 1 and corner row 5, column 0 select rows 2
    // to 5, columns 0 to 1.
    int top = std::min(m_anchor.row(), corner.row());
    int bottom = std::max(m_anchor.row(), corner.row());
    int left = std::min(m_anchor.column(), corner.column());
    int right = std::max(m_anchor.column(), corner.column());
    // Whole rows extended by keys stay whole rows, whole columns whole columns.
    if (m_origin == SelectionOrigin::Rows || m_origin == SelectionOrigin::Sheet) {
        left = 0;
        right = m_model->columnCount() - 1;
    }
    if (m_origin == SelectionOrigin::Columns || m_origin == SelectionOrigin::Sheet) {
        top = 0;
        bottom = m_model->rowCount() - 1;
    }
    selectionModel()->select(
        QItemSelection(m_model->index(top, left), m_model->index(bottom, right)),
        QItemSelectionModel::ClearAndSelect);
    // The corner becomes current without changing the selection, so the next Shift move continues
    // from it.
    selectionModel()->setCurrentIndex(corner, QItemSelectionModel::NoUpdate);
}

void DataSheetView::moveActiveCell(CursorAction move, Qt::KeyboardModifiers modifiers)
{
    if (!m_model) {
        return;
    }
    // From the active cell, not from the far corner of its block.
    if (m_anchor.isValid() && currentIndex() != m_anchor) {
        selectionModel()->setCurrentIndex(m_anchor, QItemSelectionModel::NoUpdate);
    }
    const QModelIndex next = moveCursor(move, modifiers);
    if (next.isValid()) {
        setActiveCell(CellRef{next.row() + 1, next.column() + 1});
        scrollTo(next);
    }
}

std::optional<CellBlock> DataSheetView::dropTarget(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || !m_dragged || !m_grabbed.isValid() || !m_model) {
        return std::nullopt;
    }
    const CellBlock& source = *m_dragged;
    CellBlock target;
    // The target keeps the grabbed cell's offset within the block: source rows 2 to 4, columns 3
    // to 5 grabbed at row 3, column 4 and dropped on row 6, column 1 gives row 5, column 0, which
    // is outside the sheet and gives nullopt.
    target.row1 = index.row() + 1 - (m_grabbed.row() + 1 - source.row1);
    target.column1 = index.column() + 1 - (m_grabbed.column() + 1 - source.column1);
    target.row2 = target.row1 + source.row2 - source.row1;
    target.column2 = target.column1 + source.column2 - source.column1;
    if (target.row1 < 1 || target.column1 < 1 || target.row2 > m_model->rowCount() ||
        target.column2 > m_model->columnCount()) {
        return std::nullopt;
    }
    return target;
}

void DataSheetView::startDrag(Qt::DropActions)
{
    const std::vector<CellBlock> blocks = selectedBlocks();
    // Only a single selected block that holds the grabbed cell can be dragged.
    if (blocks.size() != 1 || !m_grabbed.isValid() ||
        !blocks.front().contains(m_grabbed.row() + 1, m_grabbed.column() + 1)) {
        return;
    }
    m_dragged = blocks.front();
    auto* mime = new QMimeData;
    // The data under the private type are empty; the drop takes the block from m_dragged.
    mime->setData(kBlockMimeType, QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // exec blocks until the drag ends, so the drag state and outline can be cleared right after.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_dragged.reset();
    m_dropOutline = QRect();
    viewport()->update();
}

void DataSheetView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags started by this view with a block in flight are taken.
    if (event->source() == this && m_dragged && event->mimeData()->hasFormat(kBlockMimeType)) {
        setState(QAbstractItemView::DraggingState);
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void DataSheetView::dragMoveEvent(QDragMoveEvent* event)
{
    // The table view scrolls near the edges; whether the drop is welcome is
    // decided here.
    QTableView::dragMoveEvent(event);
    const auto target = dropTarget(event->position().toPoint());
    // A drop is offered only on a target inside the sheet that differs from the source; the
    // outline is the union of the target's corner cells.
    if (target && m_dragged && *target != *m_dragged) {
        m_dropOutline = visualRect(m_model->cellIndex(target->row1, target->column1))
                            .united(visualRect(m_model->cellIndex(target->row2, target->column2)));
        event->acceptProposedAction();
    } else {
        m_dropOutline = QRect();
        event->ignore();
    }
    viewport()->update();
}

void DataSheetView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QTableView::dragLeaveEvent(event);
    m_dropOutline = QRect();
    viewport()->update();
}

void DataSheetView::dropEvent(QDropEvent* event)
{
    const auto target = dropTarget(event->position().toPoint());
    // Outline, auto-scroll and drag state are cleared first, so they end even when the move fails.
    m_dropOutline = QRect();
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // The model may refuse the move; the drop is then ignored and nothing is left pending.
    if (!target || !m_dragged || !m_model->moveBlock(*m_dragged, target->row1, target->column1)) {
        event->ignore();
        return;
    }
    // The source block is kept for the clean-up on the next press; the moved block is selected
    // with its top-left cell active.
    m_pendingDrop = *m_dragged;
    const QModelIndex topLeft = m_model->cellIndex(target->row1, target->column1);
    selectionModel()->select(
        QItemSelection(topLeft, m_model->cellIndex(target->row2, target->column2)),
        QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    m_anchor = topLeft;
    m_origin = SelectionOrigin::Cells;
    event->acceptProposedAction();
}

void DataSheetView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (m_dropOutline.isValid()) {
        QPainter painter(viewport());
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2, Qt::DashLine));
        // A 2-pixel dashed rectangle inset by 1 pixel so the pen stays inside the target's cells.
        painter.drawRect(m_dropOutline.adjusted(1, 1, -1, -1));
    }
}

bool DataSheetView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner) {
        switch (event->type()) {
        // The corner's own painting is replaced by the type and label cells.
        case QEvent::Paint:
            paintCorner();
            return true;
        case QEvent::MouseButtonPress:
            // The corner runs the drop clean-up; buttons other than the left one are swallowed.
            pressedOnSheet();
            // A right click on a corner cell does nothing at all.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                return true;
            }
            // A left press marks the sheet origin and passes on, so the button's click goes ahead.
            m_origin = SelectionOrigin::Sheet;
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void DataSheetView::paintCorner()
{
    QPainter painter(m_corner);
    painter.setFont(font());
    const QRect area = m_corner->rect();
    // The type cell is as high as the header's type row but no higher than the corner; the label
    // cell takes the rest.
    const int typeHeight = std::min(m_columnHeader->typeRowHeight(), area.height());
    SheetHeaderView::PaintCell(painter, QRect(0, 0, area.width(), typeHeight), tr("Type"));
    SheetHeaderView::PaintCell(
        painter, QRect(0, typeHeight, area.width(), area.height() - typeHeight), tr("Label"));
}

void DataSheetView::setRowNumberWidth(int characters)
{
    // The row header is at least as wide as the given number of zeros plus 8 pixels, e.g. 4
    // characters give 36 pixels with 7-pixel digits.
    m_rowHeader->setMinimumWidth(fontMetrics().horizontalAdvance(QString(characters, u'0')) + 8);
}

void DataSheetView::setColumnWidthInCharacters(int characters)
{
    // Sets the default for new columns and resizes every existing column to it, replacing widths
    // the user has dragged.
    const int width = fontMetrics().horizontalAdvance(QString(characters, u'0')) + 8;
    m_columnHeader->setDefaultSectionSize(width);
    for (int section = 0; section < m_columnHeader->count(); ++section) {
        m_columnHeader->resizeSection(section, width);
    }
}

} // namespace brevol
