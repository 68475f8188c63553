#pragma once

#include "support/UserInterface.h"

namespace brevol {

// The core's user interface over Qt: questions as message boxes over the
// active window (an empty title shows "Brevol"; what follows the first blank
// line of a text shows as the message's details; Enter chooses the first
// button unless a default is named, Esc the button of a box closed without a
// choice), the event pump as QCoreApplication::processEvents, the busy
// pointer as an override cursor. SystemServices assembles it at start-up.
class QtUserInterface : public UserInterface
{
public:
    PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                     PromptButtons buttons) override;
    PromptAnswer askWithDefault(const std::string& text, const std::string& title, PromptIcon icon,
                                PromptButtons buttons, PromptAnswer defaultAnswer) override;
    void pumpEvents() override;
    void setBusyPointer(bool busy) override;
};

} // namespace brevol
