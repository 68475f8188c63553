/*
 * Shows the project a data window holds as a summary label: its caption, and its row and column
 * counts when the sheet has data. The window builds its menus from the main frame's shared actions
 * (File, Window and Help) so the frame's menu bar can show them while it is active. find() looks
 * through the frame's sub-windows for the first data window.
 */
#include "windows/frame/frmData.h"

#include "project/ProjectOperations.h"
#include "windows/common/CoreText.h"
#include "windows/frame/frmBrevol.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

namespace brevol {

frmData::frmData(Project project, WorkbenchServices& services, QWidget* parent)
    : QWidget(parent), m_services(services), m_project(std::move(project))
{
    // Closing deletes the window, and the project it holds with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmData"));
    setWindowTitle(ToQString(m_project.caption));

    m_summary = new QLabel(this);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    updateSummary();
    createMenus();
    resize(560, 360);
}

// Gives nullptr when there is no frame or no data window; otherwise the first data window in the
// frame's sub-window list.
frmData* frmData::find()
{
    const frmBrevol* frame = frmBrevol::instance();
    if (!frame) {
        return nullptr;
    }
    for (QMdiSubWindow* window : frame->mdiArea()->subWindowList()) {
        if (auto* data = qobject_cast<frmData*>(window->widget())) {
            return data;
        }
    }
    return nullptr;
}

void frmData::createMenus()
{
    frmBrevol* frame = frmBrevol::instance();
    auto* file = new QMenu(tr("&File"), this);
    auto* close = new QAction(tr("&Close"), this);
    // Inside a sub-window, the sub-window is closed, so the frame-side window closes and the child
    // with it; on its own, the widget closes itself.
    connect(close, &QAction::triggered, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->close();
        } else {
            QWidget::close();
        }
    });
    // Without a frame, the File menu holds only Close.
    if (frame) {
        file->addAction(frame->newProjectAction());
        file->addSeparator();
        file->addAction(frame->openTextFileAction());
        file->addSeparator();
    }
    file->addAction(close);
    if (frame) {
        file->addSeparator();
        file->addAction(frame->exitAction());
        // The frame's updateMenus puts these three in its bar, in this order: File, Window, Help.
        m_menus << file << frame->createWindowMenu(this) << frame->helpMenu();
        frame->watchMenuForHelp(file);
    } else {
        m_menus << file;
    }
}

void frmData::updateSummary()
{
    // The caption is escaped, so a name with "<" or "&" shows as text.
    QString text =
        QStringLiteral("<p><b>%1</b></p>").arg(ToQString(m_project.caption).toHtmlEscaped());
    // Counts appear only for a sheet holding data.
    if (!IsSheetEmpty(m_project)) {
        text += tr("<p>Data rows: %1; columns: %2.</p>")
                    .arg(m_project.rowCount())
                    .arg(m_project.columnCount());
    }
    text += tr("<p>Entering and editing data in the sheet is not available in this version "
               "of the workbench.</p>");
    m_summary->setText(text);
}

} // namespace brevol
