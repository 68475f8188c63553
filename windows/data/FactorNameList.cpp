/*
 * Shows the factor names as a one-column table and reports each name the user types, with rows
 * counted from 1. showNames refills the table under a signal blocker, so only user edits reach
 * itemChanged and go out as nameEdited. finishEditing lets a caller commit an open editor before
 * reading the names.
 */
#include "windows/data/FactorNameList.h"

#include "windows/common/CoreText.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalBlocker>

namespace brevol {

FactorNameList::FactorNameList(QWidget* parent) : QTableWidget(0, 1, parent)
{
    setObjectName(QStringLiteral("fpsFAC"));
    setHorizontalHeaderLabels({tr("Factor Names")});
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height: the font's line height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // The row numbers centred, with room either side of the widest (5).
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('5')) +
                                      4 * fontMetrics().averageCharWidth());
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(false);
    connect(this, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { emit nameEdited(item->row() + 1, item->text()); });
}

void FactorNameList::showNames(const std::vector<std::string>& names)
{
    const QSignalBlocker quiet(this);
    // Shrinking drops the rows past the new count; the rows that stay keep their items and get new
    // text.
    setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const QString text = ToQString(names[static_cast<std::size_t>(row)]);
        if (QTableWidgetItem* cell = item(row, 0)) {
            cell->setText(text);
        } else {
            setItem(row, 0, new QTableWidgetItem(text));
        }
    }
    // Repainted at once: the blocked signals did not tell the view.
    viewport()->update();
}

QString FactorNameList::name(int row) const
{
    // `row` counts from 1; item() gives null outside the table, so row 0 or a row past the end
    // yields an empty string.
    const QTableWidgetItem* cell = item(row - 1, 0);
    return cell ? cell->text() : QString();
}

void FactorNameList::finishEditing()
{
    if (state() != QAbstractItemView::EditingState) {
        return;
    }
    // An open editor has the focus; once it loses it, it has committed.
    QWidget* editor = QApplication::focusWidget();
    // The check that the focus widget sits inside the viewport makes sure that only this view's
    // own editor is committed and closed.
    if (editor && viewport()->isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace brevol
