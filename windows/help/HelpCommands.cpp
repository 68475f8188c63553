#include "windows/help/HelpCommands.h"

#include "support/FileUtils.h"
#include "support/ProgramInfo.h"
#include "support/SystemSummary.h"
#include "windows/common/CoreText.h"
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

QString Tr(const char* text)
{
    return QCoreApplication::translate("HelpCommands", text);
}

} // namespace

void ShowHelpContents(Desktop& desktop, QWidget* owner)
{
    HelpWindow::Open(desktop, owner)->showContents();
}

void ShowHelpTopic(Desktop& desktop, int topic, QWidget* owner)
{
    HelpWindow::Open(desktop, owner)->showTopic(topic);
}

void OpenGettingStartedGuide(WorkbenchServices& services)
{
    const std::string guide = ProgramDirectory() + "Brevol.pdf";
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

void OpenInstituteWebSite(Desktop& desktop)
{
    desktop.open(QUrl(QString::fromLatin1(kInstituteWebSite)));
}

void OpenProgramFamilyWebSite(Desktop& desktop)
{
    desktop.open(QUrl(QString::fromLatin1(kProgramFamilyWebSite)));
}

void ShowAboutBox(Desktop& desktop, AboutForm form, QWidget* owner)
{
    frmAbout box(form, GatherSystemSummary(), desktop, owner);
    box.adjustSize();
    CenterForm(&box, owner);
    box.exec();
}

} // namespace brevol
