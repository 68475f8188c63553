#pragma once

#include "project/ResultSummary.h"

#include <QAbstractTableModel>
#include <QList>

namespace brevol {

// The coefficients of a summary as a table: row (factor or covariate), item,
// estimate, standard error, z, p and the 95% interval. The display role
// shows the numbers rounded, "NA" where the engine gave no standard error
// and "fixed" for a loading fixed at zero; the sort role (Qt::UserRole)
// holds them in full, with what is not available as NaN, which sorts after
// every number.
class EstimatesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        RowName,
        Item,
        Estimate,
        StandardError,
        Z,
        P,
        Lower,
        Upper,
        ColumnCount
    };

    explicit EstimatesModel(const ResultSummary& summary, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The given rows (of this model) as tab-separated text, the heading line
    // first, each line ended by a line feed, numbers in full precision.
    QString tabSeparated(const QList<int>& rows) const;

private:
    struct Line
    {
        QString row;
        QString item;
        bool fixed = false;
        double values[6] = {}; // estimate, standard error, z, p, lower, upper
    };
    QString text(const Line& line, int column, bool full) const;

    QList<Line> m_lines;
};

} // namespace brevol
