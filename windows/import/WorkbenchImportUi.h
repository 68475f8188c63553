#pragma once

#include "import/ImportUi.h"
#include "windows/common/WorkbenchServices.h"

#include <QPointer>
#include <memory>

class QProgressDialog;
class QWidget;

namespace brevol {

class frmData;

// The import command's window side in the workbench: the data window that
// receives the sheet, the services' message boxes, file dialog, busy pointer
// and second instance, the format dialog (frmDataFormat), and a progress
// dialog with Cancel that shows itself when a read takes longer than a
// moment. One lives for one import.
class WorkbenchImportUi : public ImportUi
{
public:
    // Dialogs are owned by `owner` (the main frame).
    WorkbenchImportUi(frmData& dataWindow, WorkbenchServices& services, QWidget* owner);
    ~WorkbenchImportUi() override;

    void startSecondInstance(const std::string& argument) override;
    std::string chooseFile(const FileRequest& request) override;
    void showMessage(const std::string& text, const std::string& title, PromptIcon icon) override;
    void runFormatDialog(ImportState& state,
                         const std::vector<std::string>& worksheetNames) override;
    void closeDataWindow() override;
    void suspendPainting(bool suspended) override;
    void setBusy(bool busy) override;
    void setDefaultColumnWidths() override;
    void reapplySheetLayout() override;
    void setRowNumberColumnWidth(int characters) override;
    void disableImportCommand() override;
    std::string programDirectory() override;
    bool keepGoing(std::uint64_t done, std::uint64_t total) override;
    LineFaultAnswer tokenizerError(const std::string& message) override;
    void faultsPassedOver(std::uint64_t faultyLines) override;

    // How long a read runs before its progress shows.
    static constexpr int kProgressDelayMilliseconds = 700;

private:
    frmData& m_dataWindow;
    WorkbenchServices& m_services;
    QPointer<QWidget> m_owner;
    std::unique_ptr<QProgressDialog> m_progress;
    bool m_suspended = false;
};

} // namespace brevol
