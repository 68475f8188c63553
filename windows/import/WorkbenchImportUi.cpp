#include "windows/import/WorkbenchImportUi.h"

#include "import/TextImport.h"
#include "support/ProgramInfo.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/MessageBoxes.h"
#include "windows/common/SecondInstance.h"
#include "windows/data/DataSheetModel.h"
#include "windows/data/DataSheetView.h"
#include "windows/data/frmData.h"
#include "windows/import/frmDataFormat.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QProgressDialog>

namespace brevol {

namespace {

// Every column of a sheet filled from a text file starts this many
// characters wide.
constexpr int kImportedColumnCharacters = 8;

// The progress bar's steps.
constexpr int kProgressSteps = 1000;

} // namespace

WorkbenchImportUi::WorkbenchImportUi(frmData& dataWindow, WorkbenchServices& services,
                                     QWidget* owner)
    : m_dataWindow(dataWindow), m_services(services), m_owner(owner)
{}

WorkbenchImportUi::~WorkbenchImportUi()
{
    // An import that stopped half way still leaves the sheet showing what it
    // holds.
    if (m_suspended) {
        suspendPainting(false);
    }
}

void WorkbenchImportUi::startSecondInstance(const std::string& argument)
{
    StartSecondInstance(m_services.desktop, ToQString(argument));
}

std::string WorkbenchImportUi::chooseFile(const FileRequest& request)
{
    return FromQString(ShowOpenDialog(m_services.fileDialogs, ToQString(request.kindText),
                                      ToQString(request.extension), QString(),
                                      ToQString(request.filter), request.placementMode, m_owner));
}

void WorkbenchImportUi::showMessage(const std::string& text, const std::string& title,
                                    PromptIcon icon)
{
    ShowMessage(m_services.ui, ToQString(text), ToQString(title), icon);
}

void WorkbenchImportUi::runFormatDialog(ImportState& state,
                                        const std::vector<std::string>& worksheetNames)
{
    frmDataFormat dialog(state, m_services, worksheetNames, m_owner);
    dialog.exec();
}

void WorkbenchImportUi::closeDataWindow()
{
    if (auto* window = qobject_cast<QMdiSubWindow*>(m_dataWindow.parentWidget())) {
        window->close();
    } else {
        m_dataWindow.close();
    }
}

void WorkbenchImportUi::suspendPainting(bool suspended)
{
    if (suspended == m_suspended) {
        return;
    }
    m_suspended = suspended;
    DataSheetView* sheet = m_dataWindow.sheet();
    if (suspended) {
        m_dataWindow.finishEditing();
        sheet->setUpdatesEnabled(false);
        m_dataWindow.sheetModel()->beginRefill();
    } else {
        m_dataWindow.sheetModel()->endRefill();
        sheet->setUpdatesEnabled(true);
    }
}

void WorkbenchImportUi::setBusy(bool busy)
{
    m_services.ui.setBusyPointer(busy);
    if (!busy) {
        m_progress.reset();
    }
}

void WorkbenchImportUi::setDefaultColumnWidths()
{
    m_dataWindow.sheet()->setColumnWidthInCharacters(kImportedColumnCharacters);
}

void WorkbenchImportUi::reapplySheetLayout()
{
    // The sheet's behaviours, header rows and font belong to the view, which
    // a worksheet read into the project's sheet does not touch; its header
    // rows show the new types and labels once painting resumes.
    m_dataWindow.sheet()->viewport()->update();
}

void WorkbenchImportUi::setRowNumberColumnWidth(int characters)
{
    m_dataWindow.sheet()->setRowNumberWidth(characters);
}

void WorkbenchImportUi::disableImportCommand()
{
    m_dataWindow.importAction()->setEnabled(false);
}

std::string WorkbenchImportUi::programDirectory()
{
    return ProgramDirectory();
}

bool WorkbenchImportUi::keepGoing(std::uint64_t done, std::uint64_t total)
{
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(
            QApplication::translate("WorkbenchImportUi", "Importing the data file..."),
            QApplication::translate("WorkbenchImportUi", "Cancel"), 0, kProgressSteps, m_owner);
        m_progress->setObjectName(QStringLiteral("importProgress"));
        m_progress->setWindowTitle(QStringLiteral("Brevol"));
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(kProgressDelayMilliseconds);
        m_progress->setValue(0);
    }
    // The dialog shows itself once the read looks like taking longer than
    // the delay, and from then on lets its Cancel button be pressed; before
    // that no event runs, so nothing else can reach the sheet being filled.
    if (total == 0) {
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
    } else {
        m_progress->setValue(static_cast<int>(std::min(done, total) * kProgressSteps / total));
    }
    return !m_progress->wasCanceled();
}

LineFaultAnswer WorkbenchImportUi::tokenizerError(const std::string& message)
{
    switch (ShowMessage(m_services.ui, ToQString(LineFaultQuestion(message)), QString(),
                        PromptIcon::None, PromptButtons::YesNoCancel, PromptAnswer::Yes)) {
    case PromptAnswer::Yes:
        return LineFaultAnswer::ShowNext;
    case PromptAnswer::No:
        return LineFaultAnswer::GoOnQuietly;
    default:
        return LineFaultAnswer::Cancel;
    }
}

void WorkbenchImportUi::faultsPassedOver(std::uint64_t faultyLines)
{
    ShowMessage(m_services.ui, ToQString(FaultyLinesMessage(faultyLines)), QString(),
                PromptIcon::Information);
}

} // namespace brevol
