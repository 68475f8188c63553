#pragma once

#include "support/Prompt.h"

#include <QString>
#include <string>

namespace brevol {

// Asks a question of the windows' own through `prompt` (the workbench's
// UserInterface: real message boxes, or a test's script), so titles, icons
// and buttons are those of the core's Prompt. An empty title shows "Brevol".
PromptAnswer ShowMessage(Prompt& prompt, const QString& text, const QString& title = QString(),
                         PromptIcon icon = PromptIcon::None,
                         PromptButtons buttons = PromptButtons::Ok,
                         PromptAnswer defaultAnswer = PromptAnswer::Ok);

// The details of a message, to append to its text: a blank line, then the
// details. The message box shows them below the message in smaller type.
QString MessageDetails(const std::string& details);

} // namespace brevol
