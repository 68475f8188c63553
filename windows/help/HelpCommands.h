#pragma once

#include "windows/common/Desktop.h"
#include "windows/common/WorkbenchServices.h"

class QWidget;

namespace brevol {

// The Help menu's commands, shared by the main frame and every child window's
// own Help menu. Help and web failures are not reported; the guide reports
// its own.

// The help window at its table of contents. Web and mail links in the help
// pages go to `desktop`.
void ShowHelpContents(Desktop& desktop, QWidget* owner);
// The help window at the page of a help topic number (the contents page for
// a topic without a page of its own).
void ShowHelpTopic(Desktop& desktop, int topic, QWidget* owner);

// Opens program directory + "Brevol.pdf" in the desktop's PDF viewer, or
// says why it cannot (a missing guide, no PDF viewer, a refusal).
void OpenGettingStartedGuide(WorkbenchServices& services);

// The institute's and the program family's web pages, in the desktop's browser.
void OpenInstituteWebSite(Desktop& desktop);
void OpenProgramFamilyWebSite(Desktop& desktop);

// The about box, modal and centred over `owner`, in its about or its
// technical-support form.
enum class AboutForm
{
    About,
    Support
};
void ShowAboutBox(Desktop& desktop, AboutForm form, QWidget* owner);

} // namespace brevol
