/*
 * Maps help topic numbers to page file names and finds the help folder's contents page; HelpWindow
 * joins the two to open a topic.
 */
#include "windows/help/HelpTopics.h"

#include "windows/common/CoreText.h"

#include <map>

namespace brevol {

QString HelpTopicPage(int topic)
{
    // F1 on a menu item or a dialog's Help button asks for one of these.
    static const std::map<int, const char*> kPages = {
        {1000, "file-menu.html"},        {1100, "new-project.html"},
        {1200, "open-project.html"},     {1300, "save-project.html"},
        {1400, "save-project.html"},     {1500, "import-data.html"},
        {1600, "text-viewer.html"},      {1700, "import-data.html"},
        {2000, "entering-data.html"},    {2300, "entering-data.html"},
        {2400, "column-roles.html"},     {2500, "model-settings.html"},
        {3000, "starting.html"},         {4000, "help-menu.html"},
        {4100, "help-contents.html"},    {4500, "getting-started-guide.html"},
        {4600, "important-links.html"},  {4700, "about-box.html"},
        {5000, "running-analysis.html"}, {5100, "checking-data.html"},
        {5200, "running-analysis.html"}, {5300, "results-window.html"},
        {21700, "print-setup.html"},
    };
    // Several numbers share a page: 1300 and 1400 both give save-project.html. A number not in the
    // table, such as 999, falls back to kHelpContentsPage.
    const auto it = kPages.find(topic);
    return QString::fromLatin1(it == kPages.end() ? kHelpContentsPage : it->second);
}

QString HelpContentsPath(const ProgramFolder& program)
{
    // A set help file takes precedence, and its folder then also holds the topic pages, since
    // HelpWindow looks for them beside it.
    if (!program.helpFile.empty()) {
        return ToQString(program.helpFile);
    }
    // The directory is joined without adding a separator, so it must end with one.
    return ToQString(program.directory) + QStringLiteral("help/") +
           QString::fromLatin1(kHelpContentsPage);
}

} // namespace brevol
