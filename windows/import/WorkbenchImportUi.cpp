/*
 * Carries out what the import core asks of the user, through the workbench's dialogs. Choosing a
 * file and showing messages go through the services' helpers, with std::string and QString
 * converted at each call. `keepGoing` builds an application-modal progress dialog the first time
 * it is called and then only updates it. It reports whether Cancel has been pressed. `endProgress`
 * destroys that dialog, so the next read's first `keepGoing` starts a fresh one. Line-fault
 * questions become a Yes/No/Cancel box whose answer maps onto `LineFaultAnswer`.
 */
#include "windows/import/WorkbenchImportUi.h"

#include "import/TextImport.h"
#include "windows/common/CoreText.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/MessageBoxes.h"
#include "windows/import/frmDataFormat.h"

#include <QApplication>
#include <QProgressDialog>

namespace brevol {

namespace {

// The progress bar's steps.
constexpr int kProgressSteps = 1000;

} // namespace

WorkbenchImportUi::WorkbenchImportUi(WorkbenchServices& services, QWidget* owner)
    : m_services(services), m_owner(owner)
{}

WorkbenchImportUi::~WorkbenchImportUi() = default;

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
    // The result of `exec` is not read; the dialog works on `state` through its own model.
    frmDataFormat dialog(state, m_services, worksheetNames, m_owner);
    dialog.exec();
}

void WorkbenchImportUi::endProgress()
{
    // This destroys the dialog, so a later `keepGoing` call builds a new one with its Cancel state
    // cleared.
    m_progress.reset();
}

bool WorkbenchImportUi::keepGoing(std::uint64_t done, std::uint64_t total)
{
    if (!m_progress) {
        // With auto close and auto reset off, reaching the last step neither hides nor resets the
        // dialog, so it stays up until `endProgress`. The minimum duration is the delay before it
        // shows itself.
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
        // With no known total, a range of 0 to 0 makes the bar a busy indicator instead of a
        // fraction.
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
    } else {
        // `done` is capped at `total`, so the value stays within 0 to 1000; for example, done 3 of
        // total 8 gives 3 × 1000 / 8 = 375.
        m_progress->setValue(static_cast<int>(std::min(done, total) * kProgressSteps / total));
    }
    // Auto reset is off, so once Cancel is pressed every later call returns false until the dialog
    // is destroyed.
    return !m_progress->wasCanceled();
}

LineFaultAnswer WorkbenchImportUi::tokenizerError(const std::string& message)
{
    // Yes is the default answer. Yes asks to see the next faulty line and No goes on without
    // asking again. Any other answer, such as Cancel, stops the import.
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
    // One information box gives the count of lines passed over, in place of a box for each line.
    ShowMessage(m_services.ui, ToQString(FaultyLinesMessage(faultyLines)), QString(),
                PromptIcon::Information);
}

} // namespace brevol
