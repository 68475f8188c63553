#pragma once

#include "support/Prompt.h"

namespace brevol {

// What the core asks of the user interface while it works: questions (the
// Prompt it is), letting pending events run during long work or waits, and
// the busy pointer. Core functions that need it take it by reference. The
// workbench implements it once over Qt (QtUserInterface, assembled in
// SystemServices at start-up); brevol-batch uses HeadlessUserInterface; tests
// pass test::FakeUserInterface.
class UserInterface : public Prompt
{
public:
    // Lets pending user-interface events run, for code that waits or works
    // long on the user-interface thread.
    virtual void pumpEvents() = 0;

    // Shows (true) or restores (false) the busy pointer. Calls nest: the
    // normal pointer returns with the last `false`. Prefer the BusyPointer
    // guard.
    virtual void setBusyPointer(bool busy) = 0;
};

// For programs without windows: a question gets the answer a box closed
// without a choice gives (OK where that is the only button, else Cancel,
// No for Yes/No), events and the pointer are nothing to look after.
class HeadlessUserInterface : public UserInterface
{
public:
    PromptAnswer ask(const std::string& text, const std::string& title, PromptIcon icon,
                     PromptButtons buttons) override;
    void pumpEvents() override {}
    void setBusyPointer(bool) override {}
};

// The answer a message box gives when it is closed without a choice (Esc or
// its close box).
PromptAnswer EscapeAnswer(PromptButtons buttons);

} // namespace brevol
