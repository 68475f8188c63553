/*
 * Gives the answer a message box returns when closed without a choice, and makes the headless
 * interface answer every question with it, whatever the question says.
 */
#include "support/UserInterface.h"

namespace brevol {

PromptAnswer EscapeAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

PromptAnswer HeadlessUserInterface::ask(const std::string&, const std::string&, PromptIcon,
                                        PromptButtons buttons)
{
    return EscapeAnswer(buttons);
}

} // namespace brevol
