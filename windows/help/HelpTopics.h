#pragma once

#include "support/ProgramFolder.h"

#include <QString>

namespace brevol {

// The help's table of contents; its base name also names the settings store.
inline constexpr char kHelpContentsPage[] = "Brevol.html";

// The page (a file name in the help folder) that explains a help topic
// number, or the contents page for a number without a page of its own.
QString HelpTopicPage(int topic);

// The help folder's contents page: the program's help file, or, for a
// program folder without one, its directory + "help/Brevol.html".
QString HelpContentsPath(const ProgramFolder& program);

} // namespace brevol
