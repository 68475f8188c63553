#pragma once

#include "project/Project.h"

#include <QWidget>

class QLabel;

namespace brevol {

class EntryTextBox;
class FactorNameList;

// The data window's settings area below the sheet: the Newton cycles box
// (`txtITN`), the factors box (`txtNFAC`) and the factor-name list
// (`fpsFAC`), at their places in twips (further apart where the system's
// font needs more room). Each field normalises what was typed when the
// focus leaves it and writes it into the project's settings, marking the
// project modified only for a real change (windows/rules/ModelSettingsRules.h).
class ModelSettingsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ModelSettingsPanel(Project& project, QWidget* parent = nullptr);

    // Shows the project's settings as they are, without the fields' steps.
    void showSettings();

    // Runs the leaving steps of the box that has the focus and enters the
    // name being typed, keeping the focus where it is.
    void finishEditing();

    EntryTextBox* newtonCyclesBox() const { return m_txtITN; }
    EntryTextBox* factorsBox() const { return m_txtNFAC; }
    FactorNameList* factorNameList() const { return m_fpsFAC; }

signals:
    // A field's leaving step has run; the project may now be modified.
    void settingsLeft();

private:
    void placeFields();

    Project& m_project;
    QLabel* m_lblITN = nullptr;
    EntryTextBox* m_txtITN = nullptr;
    QLabel* m_lblNFAC = nullptr;
    EntryTextBox* m_txtNFAC = nullptr;
    FactorNameList* m_fpsFAC = nullptr;
};

} // namespace brevol
