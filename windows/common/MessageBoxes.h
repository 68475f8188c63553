#pragma once

#include "support/Prompt.h"

#include <QString>

namespace brevol {

// Asks a question of the windows' own through `prompt` (the workbench's
// UserInterface: real message boxes, or a test's script), so titles, icons
// and buttons are those of the core's Prompt. An empty title shows "Brevol".
PromptAnswer ShowMessage(Prompt& prompt, const QString& text, const QString& title = QString(),
                         PromptIcon icon = PromptIcon::None,
                         PromptButtons buttons = PromptButtons::Ok,
                         PromptAnswer defaultAnswer = PromptAnswer::Ok);

} // namespace brevol
