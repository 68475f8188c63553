#pragma once

#include <QHeaderView>

namespace brevol {

// The headers of the data sheet, drawn as header cells: light grey, solid
// lines, the sheet font. Across the top, each column's header is two cells
// one above the other, the type row (as high as a data row) and the label
// row (80 points high, its text centred and written upwards). Down the left
// side, the row numbers.
//
// Presses and clicks are reported in the sheet's terms: the column (or row)
// of the section and, across the top, which of the two header rows
// (kTypeRow or kLabelRow; 0 for the row numbers).
class SheetHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit SheetHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    int typeRowHeight() const;
    int labelRowHeight() const;
    // The header row at a height in this header (kTypeRow or kLabelRow);
    // 0 for the row numbers.
    int headerRowAt(int y) const;

    QSize sizeHint() const override;

    // Draws one header cell, as the headers and the sheet's corner do.
    static void PaintCell(QPainter& painter, const QRect& rect, const QString& text,
                          bool upwards = false);

signals:
    // Any mouse press on the header, before anything else happens.
    void headerPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A left click (press and release on one section).
    void headerClicked(int section, int headerRow);
    void headerRightClicked(int section, int headerRow, const QPoint& globalPos);
    void headerReleased();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_pressedRow = 0;
};

} // namespace brevol
