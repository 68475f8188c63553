#pragma once

#include "support/SystemSummary.h"
#include "windows/help/HelpCommands.h"

#include <QDialog>

namespace brevol {

// The about box: product, version and a summary of the computer. Its
// support form puts the support contacts first and can copy the summary for
// a message to technical support.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    // Links in the box (the support addresses) open through `services`.
    frmAbout(AboutForm form, const SystemSummary& summary, WorkbenchServices& services,
             QWidget* parent = nullptr);

    // Product, version and system summary as plain lines, as copied.
    QString summaryText() const;

private:
    QWidget* makeSupportContacts();
    QWidget* makeSummary(bool withCopy);
    void copySummary();

    SystemSummary m_summary;
    WorkbenchServices& m_services;
};

} // namespace brevol
