#pragma once

#include <QAbstractTableModel>
#include <cstdint>

namespace brevol {

class ImportPreview;

// The import preview (`fpsImport`) as a Qt table model over a window of the
// file's lines: model row i is file line top + i, column j field j + 1, read
// where the core preview keeps them; the row headings are the line numbers.
// The window is as many lines as the preview loads at a time; the dialog's
// scroll bar moves it over the preview's whole row capacity, so a file of
// any length costs the view no more rows than fit on the screen.
class ImportPreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // `preview` outlives the model. The window starts at line 1.
    ImportPreviewModel(const ImportPreview& preview, int windowRows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    std::int64_t topLine() const { return m_top; }
    // The lines the window can start at: 1 … capacity (1.3 × the line
    // estimate, at least 1).
    std::int64_t capacity() const { return m_capacity; }

    // The window moves to start at `top`, or the core preview was refilled:
    // the views take the new lines, columns and texts.
    void showFrom(std::int64_t top);

private:
    int rowsFrom(std::int64_t top) const;

    const ImportPreview& m_preview;
    std::int64_t m_capacity = 1;
    int m_windowRows = 1;
    std::int64_t m_top = 1;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace brevol
