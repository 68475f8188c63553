/*
 * Carries out the Help menu's commands. Help contents and topics go to the single window that
 * HelpWindow::Open creates or reuses. The guide and web or mail addresses go to the desktop
 * through services.desktop, and each case where nothing opens ends in a message box naming what is
 * missing. ShowAboutBox runs frmAbout modally with a freshly gathered system summary.
 */
#include "windows/help/HelpCommands.h"

#include "support/FileUtils.h"
#include "support/SystemSummary.h"
#include "windows/common/CoreText.h"
#include "windows/common/Desktop.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MessageBoxes.h"
#include "windows/help/HelpWindow.h"
#include "windows/help/MakerAddresses.h"
#include "windows/help/frmAbout.h"

#include <QCoreApplication>
#include <QUrl>

namespace brevol {

namespace {

// Shown as "Error #1" when the desktop refused the guide although a viewer
// is set up (xdg-open could not be started).
constexpr int kGuideNotOpened = 1;

// Translations come from the "HelpCommands" context, since these free functions have no class to
// supply tr().
QString Tr(const char* text)
{
    return QCoreApplication::translate("HelpCommands", text);
}

} // namespace

void ShowHelpContents(WorkbenchServices& services, QWidget* owner)
{
    HelpWindow::Open(services, owner)->showContents();
}

void ShowHelpTopic(WorkbenchServices& services, int topic, QWidget* owner)
{
    HelpWindow::Open(services, owner)->showTopic(topic);
}

void OpenGettingStartedGuide(WorkbenchServices& services)
{
    // The program directory is joined to the file name as it stands, so it is expected to end with
    // a separator.
    const std::string guide = services.program.directory + "Brevol.pdf";
    // The checks run from the file, to the viewer, to the launch, so the message names the first
    // thing that fails.
    if (!FileExists(guide, services.ui)) {
        ShowMessage(services.ui,
                    Tr("The Getting Started Guide is missing and cannot be displayed.\nPlease "
                       "re-run the installation program; none of your data files will be "
                       "overwritten."),
                    Tr("Getting Started Guide Missing"), PromptIcon::Exclamation);
        return;
    }
    if (!services.desktop.hasPdfViewer()) {
        ShowMessage(services.ui,
                    Tr("The Adobe Acrobat Viewer is not correctly installed on this computer. "
                       "Please try again after installing Acrobat Reader."),
                    Tr("Acrobat Viewer Missing"), PromptIcon::Exclamation);
        return;
    }
    if (!services.desktop.open(QUrl::fromLocalFile(ToQString(guide)))) {
        ShowMessage(services.ui,
                    Tr("Unable to view Getting Started Guide. Error #") +
                        QString::number(kGuideNotOpened),
                    Tr("Viewing Error"), PromptIcon::Exclamation);
    }
}

void OpenLink(WorkbenchServices& services, const QUrl& link)
{
    // Every link goes to the desktop first. Only when the desktop refuses does the message depend
    // on the link's scheme.
    if (services.desktop.open(link)) {
        return;
    }
    // For a mailto link the path is the bare address, which the message quotes.
    if (link.scheme() == QLatin1String("mailto")) {
        ShowMessage(services.ui,
                    Tr("No e-mail program is set up on this computer, so a message to %1 cannot "
                       "be started. Please write to that address from the mail program you use.")
                        .arg(link.path()),
                    Tr("E-mail Program Missing"), PromptIcon::Exclamation);
        return;
    }
    ShowMessage(services.ui,
                Tr("No web browser is set up on this computer, so the page %1 cannot be shown. "
                   "Please install a web browser, or open the address in the one you use.")
                    .arg(link.toString()),
                Tr("Web Browser Missing"), PromptIcon::Exclamation);
}

void OpenInstituteWebSite(WorkbenchServices& services)
{
    OpenLink(services, QUrl(QString::fromLatin1(kInstituteWebSite)));
}

void OpenProgramFamilyWebSite(WorkbenchServices& services)
{
    OpenLink(services, QUrl(QString::fromLatin1(kProgramFamilyWebSite)));
}

void ShowAboutBox(WorkbenchServices& services, AboutForm form, QWidget* owner)
{
    // The box lives on the stack: exec blocks until it is closed, and the box is destroyed when
    // the function returns.
    frmAbout box(form, GatherSystemSummary(), services, owner);
    // The box is sized before centring, so the centring uses its final size.
    box.adjustSize();
    CenterForm(&box, owner);
    box.exec();
}

} // namespace brevol
