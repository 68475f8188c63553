#include "windows/import/ImportPreviewModel.h"

#include "import/ImportPreview.h"
#include "windows/common/CoreText.h"

#include <algorithm>

namespace brevol {

ImportPreviewModel::ImportPreviewModel(const ImportPreview& preview, QObject* parent)
    : QAbstractTableModel(parent), m_preview(preview),
      m_rows(static_cast<int>(std::clamp<std::int64_t>(preview.rowCapacity(), 0, kMaxRows))),
      m_columns(preview.columnCount())
{}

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
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return ToQString(m_preview.cellText(index.row() + 1, index.column() + 1));
    }
    return {};
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0) {
        return {};
    }
    // Lines and fields count from 1, as the sheet's rows and columns do.
    return QString::number(section + 1);
}

void ImportPreviewModel::refresh()
{
    const int columns = m_preview.columnCount();
    if (columns > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    }
    if (m_rows > 0 && m_columns > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
    }
}

} // namespace brevol
