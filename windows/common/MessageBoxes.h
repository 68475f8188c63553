#pragma once

#include "support/Prompt.h"

#include <QString>

class QWidget;

namespace brevol {

// Every message box of the workbench goes through here, so titles, icons and
// buttons stay those of the core's Prompt and tests can answer instead of a
// user (see SetMessageBoxOverride). An empty title shows "Brevol".
PromptAnswer ShowMessage(QWidget* parent, const QString& text, const QString& title = QString(),
                         PromptIcon icon = PromptIcon::None,
                         PromptButtons buttons = PromptButtons::Ok,
                         PromptAnswer defaultAnswer = PromptAnswer::Ok);

// Test seam: while set, ShowMessage asks this prompt instead of opening a box.
// Not owned; nullptr restores real message boxes.
void SetMessageBoxOverride(Prompt* prompt);

// The core's questions (file retry dialogs and the like) as real message
// boxes over the main frame, or over whatever window is active.
class MessageBoxPrompt : public Prompt
{
public:
    PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                     PromptButtons buttons) override;
    PromptAnswer askWithDefault(const std::string& text, const std::string& title, PromptIcon icon,
                                PromptButtons buttons, PromptAnswer defaultAnswer) override;
};

} // namespace brevol
