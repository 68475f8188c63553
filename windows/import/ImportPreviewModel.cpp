/*
 * Serves a sliding window of the core import preview to Qt views: the window holds at most
 * `windowRows` lines, starting at `m_top`, and is never longer than the lines left before the row
 * capacity. `showFrom` is the one way to change it. It clamps the start line, grows or shrinks the
 * row count inside begin/end insert or remove pairs, and can add columns but never removes them.
 * It then tells the views that every line heading and every cell may have new text. `data` and
 * `headerData` read straight from the preview each time, so the model keeps no copy of any text.
 */
#include "windows/import/ImportPreviewModel.h"

#include "import/ImportPreview.h"
#include "windows/common/CoreText.h"

#include <algorithm>

namespace brevol {

// The capacity and the window size are held to at least 1, so the ranges passed to `std::clamp` in
// `rowsFrom` and `showFrom` always have a low bound no higher than the high bound.
ImportPreviewModel::ImportPreviewModel(const ImportPreview& preview, int windowRows,
                                       QObject* parent)
    : QAbstractTableModel(parent), m_preview(preview),
      m_capacity(std::max<std::int64_t>(preview.rowCapacity(), 1)),
      m_windowRows(std::max(windowRows, 1)), m_columns(preview.columnCount())
{
    m_rows = rowsFrom(m_top);
}

int ImportPreviewModel::rowsFrom(std::int64_t top) const
{
    // Worked example: with a capacity of 250 and a window of 40, top 230 gives 250 − 230 + 1 = 21
    // rows, and top 1 gives 250, which is cut to 40.
    return static_cast<int>(std::clamp<std::int64_t>(m_capacity - top + 1, 0, m_windowRows));
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    // `checkIndex` rejects cells outside the current row and column counts and any index with a
    // parent, since the table is flat.
    if (role != Qt::DisplayRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // Model row i is file line m_top + i, and the core preview numbers its fields from 1, hence
    // the + 1.
    return ToQString(m_preview.cellText(m_top + index.row(), index.column() + 1));
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0) {
        return {};
    }
    // Lines and fields count from 1, as the sheet's rows and columns do.
    return QString::number(orientation == Qt::Vertical ? m_top + section : section + 1);
}

void ImportPreviewModel::showFrom(std::int64_t top)
{
    m_top = std::clamp<std::int64_t>(top, 1, m_capacity);
    const int rows = rowsFrom(m_top);
    // The row count changes only between a begin and end pair, with `m_rows` updated in between,
    // so the views read the new count at the moment they expect it.
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    // Columns are only ever added here, never removed.
    const int columns = m_preview.columnCount();
    if (columns > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    }
    // After a move or a refill every shown line number and cell may differ, so all of them are
    // announced. The guards keep the index range valid when the window or the table has no rows or
    // columns.
    if (m_rows > 0) {
        emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
        if (m_columns > 0) {
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
        }
    }
}

} // namespace brevol
