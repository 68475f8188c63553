#pragma once

#include "import/ImportUi.h"
#include "windows/common/WorkbenchServices.h"

#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace brevol {

// What the import asks of the user in the workbench: the services' message
// boxes and file dialog, the format dialog (frmDataFormat), and a progress
// dialog with Cancel that shows itself when a read takes longer than a
// moment. One lives for one import.
class WorkbenchImportUi : public ImportUi
{
public:
    // Dialogs are owned by `owner` (the main frame).
    WorkbenchImportUi(WorkbenchServices& services, QWidget* owner);
    ~WorkbenchImportUi() override;

    std::string chooseFile(const FileRequest& request) override;
    void showMessage(const std::string& text, const std::string& title, PromptIcon icon) override;
    void runFormatDialog(ImportState& state,
                         const std::vector<std::string>& worksheetNames) override;
    bool keepGoing(std::uint64_t done, std::uint64_t total) override;
    LineFaultAnswer tokenizerError(const std::string& message) override;
    void faultsPassedOver(std::uint64_t faultyLines) override;

    // The read is over: its progress dialog goes.
    void endProgress();

    // How long a read runs before its progress shows.
    static constexpr int kProgressDelayMilliseconds = 700;

private:
    WorkbenchServices& m_services;
    QPointer<QWidget> m_owner;
    std::unique_ptr<QProgressDialog> m_progress;
};

} // namespace brevol
