/*
 * Turns a result summary's coefficients into a read-only table, working out each line's standard
 * error, z, p and 95% bounds once, when the model is built. The text helper formats cells in two
 * ways: short text for the display, and full precision for tooltips and for tabSeparated, which
 * builds the copied text from the header and the chosen rows.
 */
#include "windows/results/EstimatesModel.h"

#include "project/WaldStatistics.h"
#include "windows/common/CoreText.h"

#include <cmath>
#include <limits>

namespace brevol {

EstimatesModel::EstimatesModel(const ResultSummary& summary, QObject* parent)
    : QAbstractTableModel(parent)
{
    for (const ResultCoefficient& c : summary.coefficients) {
        Line line;
        line.row = ToQString(c.row);
        line.item = ToQString(c.item);
        line.fixed = c.fixed;
        // A fixed coefficient is given NaN as its standard error; text later shows "fixed" under
        // it and leaves NaN cells of that line blank.
        const double se = c.fixed ? std::numeric_limits<double>::quiet_NaN() : c.standardError;
        const WaldStatistics w = ComputeWaldStatistics(c.estimate, se);
        // This order must follow the column order from Estimate onward, because text and data read
        // a value at column minus Estimate.
        const double values[] = {c.estimate, se, w.z, w.p, w.lower, w.upper};
        std::copy(std::begin(values), std::end(values), line.values);
        m_lines << line;
    }
}

int EstimatesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int EstimatesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString EstimatesModel::text(const Line& line, int column, bool full) const
{
    if (column == RowName) {
        return line.row;
    }
    if (column == Item) {
        return line.item;
    }
    const double value = line.values[column - Estimate];
    // A NaN reads "fixed" only in a fixed line's standard error column and is blank in that line's
    // other columns; in a line that is not fixed, it reads NA.
    if (std::isnan(value)) {
        if (line.fixed) {
            return column == StandardError ? tr("fixed") : QString();
        }
        return QStringLiteral("NA");
    }
    if (full) {
        // Ten significant digits give tooltips and copied text more precision than the four
        // decimals that the table shows.
        return QString::number(value, 'g', 10);
    }
    // Very small p values are capped in the display; 0.00003 shows as <0.0001, while 0.03456
    // becomes 0.0346 through the four-decimal format.
    if (column == P && value < 0.0001) {
        return QStringLiteral("<0.0001");
    }
    return QString::number(value, 'f', 4);
}

QVariant EstimatesModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give no data rather than reading outside m_lines.
    if (!index.isValid() || index.row() >= m_lines.size()) {
        return {};
    }
    const Line& line = m_lines[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(line, column, false);
    case Qt::ToolTipRole:
        return column >= Estimate ? text(line, column, true) : QVariant();
    // The user role gives the raw value, NaN included, instead of formatted text.
    case Qt::UserRole:
        if (column == RowName) {
            return line.row;
        }
        if (column == Item) {
            return line.item;
        }
        return line.values[column - Estimate];
    case Qt::TextAlignmentRole:
        return column >= Estimate ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant EstimatesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
    case RowName:
        return tr("Row");
    case Item:
        return tr("Item");
    case Estimate:
        return tr("Estimate");
    case StandardError:
        return tr("Standard error");
    case Z:
        return tr("z");
    case P:
        return tr("p");
    case Lower:
        return tr("95% lower");
    case Upper:
        return tr("95% upper");
    default:
        return {};
    }
}

// Each entry of rows is used directly as an index into m_lines, in the given order, so repeated
// rows are copied again.
QString EstimatesModel::tabSeparated(const QList<int>& rows) const
{
    QStringList heading;
    for (int column = 0; column < ColumnCount; ++column) {
        heading << headerData(column, Qt::Horizontal).toString();
    }
    QString text = heading.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const int row : rows) {
        QStringList fields;
        for (int column = 0; column < ColumnCount; ++column) {
            fields << this->text(m_lines[row], column, true);
        }
        text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

} // namespace brevol
