#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

namespace brevol {

class DataSheetView;

// Draws and edits the cells of the data sheet. Drawing: the active cell
// stands out with a frame and without the selection colour, and a text too
// long for its cell runs on over the empty cells to its right. Editing: a
// one-line editor (number cells refuse what cannot become a number); the
// arrow keys and Tab end the edit and move to the neighbouring cell, Enter
// ends it and moves one row down, Escape drops it.
class SheetItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SheetItemDelegate(DataSheetView& view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The editor open now, if any.
    QWidget* openEditor() const { return m_editor.data(); }

    // Where the keys that end an edit move the active cell.
    enum class Move
    {
        Up,
        Down,
        Left,
        Right,
        Next,
        Previous
    };

signals:
    void editEndedWithMove(brevol::SheetItemDelegate::Move move);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintRunOn(QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const;

    DataSheetView& m_view;
    mutable QPointer<QLineEdit> m_editor;
};

} // namespace brevol
