#pragma once

#include <QAbstractTableModel>

namespace brevol {

class ImportPreview;

// The import preview (`fpsImport`) as a Qt table model: file line k in row
// k, field j in column j, read where the core preview keeps them. The model
// offers the preview's whole row capacity (1.3 × the line estimate), so the
// scroll bar spans the file, while the core holds only the lines of the
// window that was loaded last; rows outside it are empty.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `preview` outlives the model.
    explicit ImportPreviewModel(const ImportPreview& preview, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The core preview was refilled: the views take its new columns and
    // texts.
    void refresh();

    // More rows than this are not offered: a header's length in pixels must
    // stay within an int. A file of more lines still previews its start and
    // any window scrolled to.
    static constexpr int kMaxRows = 50'000'000;

private:
    const ImportPreview& m_preview;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace brevol
