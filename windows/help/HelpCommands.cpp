#include "windows/help/HelpCommands.h"

#include "support/FileUtils.h"
#include "support/ProgramInfo.h"
#include "support/SystemSummary.h"
#include "windows/common/Desktop.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MessageBoxes.h"
#include "windows/help/HelpWindow.h"
#include "windows/help/MakerAddresses.h"
#include "windows/help/frmAbout.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace brevol {

namespace {

// Shown as "Error #1" when the desktop refused the guide although a viewer
// is set up (xdg-open could not be started).
constexpr int kGuideNotOpened = 1;

std::function<bool()> g_pdfViewerCheck;

QString Tr(const char* text)
{
    return QCoreApplication::translate("HelpCommands", text);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
bool XdgHasPdfViewer()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        return false;
    }
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty()) {
        return true; // nothing to ask; xdg-open finds its own way
    }
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("application/pdf")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return true; // a slow answer proves nothing missing
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}
#endif

} // namespace

void ShowHelpContents(QWidget* owner)
{
    HelpWindow::Open(owner)->showContents();
}

void ShowHelpTopic(int topic, QWidget* owner)
{
    HelpWindow::Open(owner)->showTopic(topic);
}

bool DesktopHasPdfViewer()
{
    if (g_pdfViewerCheck) {
        return g_pdfViewerCheck();
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return XdgHasPdfViewer();
#else
    return true;
#endif
}

void SetPdfViewerCheck(std::function<bool()> check)
{
    g_pdfViewerCheck = std::move(check);
}

void OpenGettingStartedGuide(QWidget* owner)
{
    const std::string guide = ProgramDirectory() + "Brevol.pdf";
    if (!FileExists(guide)) {
        ShowMessage(owner,
                    Tr("The Getting Started Guide is missing and cannot be displayed.\nPlease "
                       "re-run the installation program; none of your data files will be "
                       "overwritten."),
                    Tr("Getting Started Guide Missing"), PromptIcon::Exclamation);
        return;
    }
    if (!DesktopHasPdfViewer()) {
        ShowMessage(owner,
                    Tr("The Adobe Acrobat Viewer is not correctly installed on this computer. "
                       "Please try again after installing Acrobat Reader."),
                    Tr("Acrobat Viewer Missing"), PromptIcon::Exclamation);
        return;
    }
    if (!OpenWithDesktop(QUrl::fromLocalFile(QString::fromStdString(guide)))) {
        ShowMessage(owner,
                    Tr("Unable to view Getting Started Guide. Error #") +
                        QString::number(kGuideNotOpened),
                    Tr("Viewing Error"), PromptIcon::Exclamation);
    }
}

void OpenInstituteWebSite()
{
    OpenWithDesktop(QUrl(QString::fromLatin1(kInstituteWebSite)));
}

void OpenProgramFamilyWebSite()
{
    OpenWithDesktop(QUrl(QString::fromLatin1(kProgramFamilyWebSite)));
}

void ShowAboutBox(AboutForm form, QWidget* owner)
{
    frmAbout box(form, GatherSystemSummary(), owner);
    box.adjustSize();
    CenterForm(&box, owner);
    box.exec();
}

} // namespace brevol
