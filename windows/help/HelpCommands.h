#pragma once

#include <functional>

class QWidget;

namespace brevol {

// The Help menu's commands, shared by the main frame and every child window's
// own Help menu. Help and web failures are not reported; the guide reports
// its own.

// The help window at its table of contents.
void ShowHelpContents(QWidget* owner);
// The help window at the page of a help topic number (the contents page for
// a topic without a page of its own).
void ShowHelpTopic(int topic, QWidget* owner);

// Opens program directory + "Brevol.pdf" in the desktop's PDF viewer, or
// says why it cannot.
void OpenGettingStartedGuide(QWidget* owner);

// Whether the desktop has a program that opens PDF documents: xdg-open is
// on the PATH and xdg-mime, where present, names a default application for
// them. The guide command asks this before it opens the guide. Tests replace
// the check; nullptr restores it.
bool DesktopHasPdfViewer();
void SetPdfViewerCheck(std::function<bool()> check);

// The institute's and the program family's web pages, in the desktop's browser.
void OpenInstituteWebSite();
void OpenProgramFamilyWebSite();

// The about box, modal and centred over `owner`, in its about or its
// technical-support form.
enum class AboutForm
{
    About,
    Support
};
void ShowAboutBox(AboutForm form, QWidget* owner);

} // namespace brevol
