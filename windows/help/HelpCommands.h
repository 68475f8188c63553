#pragma once

#include "windows/common/WorkbenchServices.h"

#include <QUrl>

class QWidget;

namespace brevol {

// The Help menu's commands, shared by the main frame and every child window's
// own Help menu. A guide, web page or mail address that cannot be opened
// says what is missing.

// The help window at its table of contents. Web and mail links in the help
// pages open through `services`.
void ShowHelpContents(WorkbenchServices& services, QWidget* owner);
// The help window at the page of a help topic number (the contents page for
// a topic without a page of its own).
void ShowHelpTopic(WorkbenchServices& services, int topic, QWidget* owner);

// Opens program directory + "Brevol.pdf" in the desktop's PDF viewer, or
// says why it cannot (a missing guide, no PDF viewer, a refusal).
void OpenGettingStartedGuide(WorkbenchServices& services);

// Opens a web page in the desktop's browser, or a mail address in its mail
// program; when there is none, says so.
void OpenLink(WorkbenchServices& services, const QUrl& link);

// The institute's and the program family's web pages, in the desktop's browser.
void OpenInstituteWebSite(WorkbenchServices& services);
void OpenProgramFamilyWebSite(WorkbenchServices& services);

// The about box, modal and centred over `owner`, in its about or its
// technical-support form.
enum class AboutForm
{
    About,
    Support
};
void ShowAboutBox(WorkbenchServices& services, AboutForm form, QWidget* owner);

} // namespace brevol
