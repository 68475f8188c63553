#include "windows/frame/ProjectFileProgressDialog.h"

#include <QApplication>
#include <QProgressDialog>
#include <algorithm>

namespace brevol {

namespace {

constexpr int kSteps = 1000;

} // namespace

ProjectFileProgressDialog::ProjectFileProgressDialog(QWidget* owner) : m_owner(owner) {}

ProjectFileProgressDialog::~ProjectFileProgressDialog() = default;

bool ProjectFileProgressDialog::keepGoing(std::uint64_t done, std::uint64_t total)
{
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(
            QApplication::translate("ProjectFileProgressDialog", "Opening the project file..."),
            QApplication::translate("ProjectFileProgressDialog", "Cancel"), 0, kSteps, m_owner);
        m_progress->setObjectName(QStringLiteral("openProgress"));
        m_progress->setWindowTitle(QStringLiteral("Brevol"));
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(kDelayMilliseconds);
        m_progress->setValue(0);
    }
    // The dialog shows itself once the reading looks like taking longer than
    // the delay, and from then on lets its Cancel button be pressed; before
    // that no event runs, so nothing else can reach the project being read.
    if (total == 0) {
        m_progress->setRange(0, 0);
        m_progress->setValue(0);
    } else {
        m_progress->setValue(static_cast<int>(std::min(done, total) * kSteps / total));
    }
    return !m_progress->wasCanceled();
}

} // namespace brevol
