#pragma once

#include <QTableWidget>
#include <string>
#include <vector>

namespace brevol {

// The factor-name list (`fpsFAC`): a one-column grid headed "Factor Names"
// with one row per factor, numbered. Typing into a row replaces its name,
// F2 or a double click edits it; each edit is reported once it is entered.
class FactorNameList : public QTableWidget
{
    Q_OBJECT

public:
    explicit FactorNameList(QWidget* parent = nullptr);

    // Shows these names, one row each; reports nothing.
    void showNames(const std::vector<std::string>& names);
    // The name shown in row `row` (from 1).
    QString name(int row) const;

    // Ends an edit in progress, keeping what was typed.
    void finishEditing();

signals:
    // A name typed into row `row` (from 1).
    void nameEdited(int row, const QString& text);
};

} // namespace brevol
