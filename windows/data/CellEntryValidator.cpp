/*
 * Asks the model whether the whole text is a finished entry; when it is not, a pattern decides
 * whether it can still grow into a number or must be refused.
 */
#include "windows/data/CellEntryValidator.h"

#include "windows/data/DataSheetModel.h"

#include <QRegularExpression>

namespace brevol {

CellEntryValidator::CellEntryValidator(const DataSheetModel& model, int row, int column,
                                       QObject* parent)
    : QValidator(parent), m_model(model), m_row(row), m_column(column)
{}

// The cursor position is not used.
QValidator::State CellEntryValidator::validate(QString& input, int&) const
{
    if (m_model.acceptsEntry(m_row, m_column, input)) {
        return Acceptable;
    }
    // The beginning of a number: sign, digits and point, an exponent begun.
    static const QRegularExpression kNumberSoFar(
        QStringLiteral("^ *[+-]?[0-9]*\\.?[0-9]*([eE][+-]?[0-9]*)? *$"));
    return kNumberSoFar.match(input).hasMatch() ? Intermediate : Invalid;
}

} // namespace brevol
