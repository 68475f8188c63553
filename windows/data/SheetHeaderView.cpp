/*
 * Paints and handles the sheet's headers. The horizontal header stacks two cells per column: a
 * type row as tall as a data row, over a label row whose height comes from kLabelRowHeightPoints
 * at the screen's dpi. The vertical header paints the row numbers. A press stores which header row
 * it hit in m_pressedRow before the base class handles it, so the sectionClicked handler can
 * report that row with the section.
 */
#include "windows/data/SheetHeaderView.h"

#include "windows/data/DataSheetModel.h"
#include "windows/rules/DataSheetLayout.h"
#include "windows/rules/DataSheetSelection.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <algorithm>

namespace brevol {

namespace {

const QColor kHeaderColour(192, 192, 192);
const QColor kHeaderLineColour(128, 128, 128);

} // namespace

SheetHeaderView::SheetHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionClicked, this,
            [this](int section) { emit headerClicked(section, m_pressedRow); });
}

int SheetHeaderView::typeRowHeight() const
{
    // A data row's height: the rows' header knows it.
    if (const auto* view = qobject_cast<const QTableView*>(parentWidget())) {
        return view->verticalHeader()->defaultSectionSize();
    }
    return fontMetrics().height() + 4;
}

int SheetHeaderView::labelRowHeight() const
{
    // Points to pixels at dpi/72 per point, rounded and at least 1 pixel; for example, 12 points
    // at 96 dpi gives 12 * 96 / 72 = 16 pixels.
    return std::max(1, static_cast<int>(kLabelRowHeightPoints * logicalDpiY() / 72.0 + 0.5));
}

int SheetHeaderView::headerRowAt(int y) const
{
    if (orientation() == Qt::Vertical) {
        // The vertical header has no type or label row, so it reports 0.
        return 0;
    }
    // y is measured from the header's top; anything below the type row's height is the label row.
    return y < typeRowHeight() ? kTypeRow : kLabelRow;
}

QSize SheetHeaderView::sizeHint() const
{
    if (orientation() == Qt::Horizontal) {
        return QSize(QHeaderView::sizeHint().width(), typeRowHeight() + labelRowHeight());
    }
    // Room for the largest row number and for the corner's captions.
    const int rows = model() ? model()->rowCount() : 0;
    const QFontMetrics metrics = fontMetrics();
    // RowNumberColumnWidth gives a count of characters, measured here as that many zeros.
    const int digits = metrics.horizontalAdvance(QString(RowNumberColumnWidth(rows), u'0'));
    const int captions = metrics.horizontalAdvance(tr("Label")) + 2 * metrics.averageCharWidth();
    return QSize(std::max(digits, captions), defaultSectionSize());
}

void SheetHeaderView::PaintCell(QPainter& painter, const QRect& rect, const QString& text,
                                bool upwards)
{
    painter.save();
    painter.fillRect(rect, kHeaderColour);
    painter.setPen(kHeaderLineColour);
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.setPen(Qt::black);
    if (upwards) {
        // Rotated a quarter turn to the left: the text reads from the bottom up.
        painter.translate(rect.center().x() + 1, rect.center().y() + 1);
        painter.rotate(-90);
        // After the rotation, width and height swap, so the text is laid out in a rectangle
        // centred on the origin with the cell's height as its length.
        const QRect turned(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
        painter.drawText(turned, Qt::AlignCenter, text);
    } else {
        // The text is inset by 2 pixels on each side.
        painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter, text);
    }
    painter.restore();
}

void SheetHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!model() || !rect.isValid()) {
        return;
    }
    painter->setFont(font());
    if (orientation() == Qt::Vertical) {
        PaintCell(*painter, rect, model()->headerData(logicalIndex, Qt::Vertical).toString());
        return;
    }
    const int split = rect.top() + typeRowHeight();
    const QRect typeCell(rect.left(), rect.top(), rect.width(), split - rect.top());
    // The label cell runs to rect.bottom() + 1, because a QRect's bottom is top + height - 1.
    const QRect labelCell(rect.left(), split, rect.width(), rect.bottom() - split + 1);
    PaintCell(
        *painter, typeCell,
        model()->headerData(logicalIndex, Qt::Horizontal, DataSheetModel::TypeRole).toString());
    PaintCell(
        *painter, labelCell,
        model()->headerData(logicalIndex, Qt::Horizontal, DataSheetModel::LabelRole).toString(),
        true);
}

void SheetHeaderView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    m_pressedRow = headerRowAt(pos.y());
    // Every press, of any button, is reported before anything else happens.
    emit headerPressed(event->button(), event->modifiers());
    if (event->button() == Qt::RightButton) {
        const int section = logicalIndexAt(pos);
        if (section >= 0) {
            emit headerRightClicked(section, m_pressedRow, event->globalPosition().toPoint());
        }
        // A right press never reaches QHeaderView, so it neither selects the section nor starts a
        // resize.
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void SheetHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    // Reported after the base class has finished handling the release, including any click it
    // reports.
    emit headerReleased();
}

} // namespace brevol
