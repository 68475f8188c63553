#pragma once

#include <QValidator>

namespace brevol {

class DataSheetModel;

// What the editor of a number cell lets the user type: a number within the
// sheet's limits, a blank, or a formula; on the way there, anything that can
// still become a number ("-", "1.", "2e"). Letters and other characters are
// refused as they are typed. Text cells take anything.
class CellEntryValidator : public QValidator
{
    Q_OBJECT

public:
    CellEntryValidator(const DataSheetModel& model, int row, int column, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

private:
    const DataSheetModel& m_model;
    int m_row;
    int m_column;
};

} // namespace brevol
