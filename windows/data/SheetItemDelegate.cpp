/*
 * Draws and edits the data sheet's cells for DataSheetView, reading each cell's kind and text from
 * the view's DataSheetModel. Model indexes count from 0 and the sheet's cells from 1, so each
 * method adds one to the row and column before asking the sheet. An edit runs through
 * createEditor, then eventFilter for the keys that end it, then setModelData; input the editor
 * does not accept never reaches the model. Painting draws the item as the style does, redraws the
 * active cell and fills an empty cell with any text running on from the left.
 */
#include "windows/data/SheetItemDelegate.h"

#include "windows/common/CoreText.h"
#include "windows/data/CellEntryValidator.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <optional>

namespace brevol {

namespace {

// How far to the left a text may start and still run on into a cell.
constexpr int kRunOnColumns = 64;

// Turns a key press into the move that ends an edit, or none. Ctrl, Alt or Meta always gives none;
// Shift cancels only the arrows, so Shift+Tab (reported as Backtab) still moves back and
// Shift+Enter still moves down.
std::optional<SheetItemDelegate::Move> MoveOfKey(const QKeyEvent& key)
{
    using Move = SheetItemDelegate::Move;
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return std::nullopt;
    }
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    switch (key.key()) {
    case Qt::Key_Up:
        return shift ? std::nullopt : std::optional(Move::Up);
    case Qt::Key_Down:
        return shift ? std::nullopt : std::optional(Move::Down);
    case Qt::Key_Left:
        return shift ? std::nullopt : std::optional(Move::Left);
    case Qt::Key_Right:
        return shift ? std::nullopt : std::optional(Move::Right);
    case Qt::Key_Tab:
        return Move::Next;
    case Qt::Key_Backtab:
        return Move::Previous;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Move::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

SheetItemDelegate::SheetItemDelegate(DataSheetView& view) : QStyledItemDelegate(&view), m_view(view)
{}

// Only Number cells get a CellEntryValidator, parented to the editor so it goes with it; other
// cells, or no model, get none, and a QLineEdit without a validator always reports its input
// acceptable. The QPointer reads null once the view deletes the editor.
QWidget* SheetItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("cellEditor"));
    editor->setFrame(false);
    const DataSheetModel* model = m_view.sheetModel();
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    if (model && model->sheet().cellKind(row, column) == CellKind::Number) {
        editor->setValidator(new CellEntryValidator(*model, row, column, editor));
    }
    m_editor = editor;
    return editor;
}

void SheetItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
    // An unfinished number ("-", "1e") is not handed over: the cell keeps
    // what it held.
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && line->hasAcceptableInput()) {
        model->setData(index, line->text(), Qt::EditRole);
    }
}

// On a key that ends an edit, input the validator refuses (such as "1e") beeps and keeps the
// editor open. Otherwise the text is committed before the editor closes, and NoHint leaves the
// move to whoever handles editEndedWithMove. Returning true keeps the key from the line edit,
// where an arrow would only move the cursor; Escape and other keys get the base handling.
bool SheetItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        if (const auto move = MoveOfKey(*static_cast<QKeyEvent*>(event))) {
            if (!editor->hasAcceptableInput()) {
                QApplication::beep();
                return true;
            }
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit editEndedWithMove(*move);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void SheetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The active cell is drawn as spreadsheets draw it: unshaded, framed.
    const bool active = index == m_view.anchorIndex();
    if (active) {
        opt.state &= ~QStyle::State_Selected;
    }
    // No cell gets the style's focus rectangle; the active cell's own frame is drawn last, over
    // its text.
    opt.state &= ~QStyle::State_HasFocus;
    if (active) {
        // The table view has shaded the cell as selected already.
        painter->fillRect(opt.rect, opt.palette.brush(QPalette::Base));
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (opt.text.isEmpty()) {
        paintRunOn(painter, opt, index);
    }
    if (active) {
        painter->save();
        painter->setPen(QPen(opt.palette.color(QPalette::WindowText), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(opt.rect).adjusted(0.5, 0.5, -1.5, -1.5));
        painter->restore();
    }
}

// Only the nearest non-blank cell to the left, within kRunOnColumns columns, counts: a number
// there ends the search, and a text is measured from its own column's left edge. Example: a text
// starting at x = 10 and 150 pixels wide, for a cell from x = 100 to 180, is drawn whole but
// clipped to the cell, so only its part from 100 to 160 shows. The colour follows this cell's
// selection.
void SheetItemDelegate::paintRunOn(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const DataSheetModel* model = m_view.sheetModel();
    if (!model) {
        return;
    }
    const Sheet& sheet = model->sheet();
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    // For column 70 the scan covers columns 69 down to 6; for column 1 it does not run.
    for (int c = column - 1; c >= 1 && column - c <= kRunOnColumns; --c) {
        if (sheet.isBlank(row, c)) {
            continue;
        }
        // Numbers are right-aligned and never run on.
        if (sheet.cellKind(row, c) != CellKind::Text) {
            return;
        }
        const QString text = ToQString(sheet.displayText(row, c));
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // columnViewportPosition takes a 0-based column, hence c - 1.
        const int left = m_view.columnViewportPosition(c - 1) + margin;
        const int width = option.fontMetrics.horizontalAdvance(text);
        // A text ending at or before this cell's left edge leaves the cell plain; texts further
        // left are not looked at.
        if (left + width <= option.rect.left()) {
            return;
        }
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(
            option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(left, option.rect.top(), width + 1, option.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
        return;
    }
}

} // namespace brevol
