#pragma once

#include <functional>

namespace brevol {

class Prompt;

// The few things the core needs from the user interface. The windows install
// real handlers at start-up; tests install their own. Until something is
// installed the hooks do nothing (and the screen has a 1024 x 768 pixel size).

// Screen size in twips (15 per pixel at 96 dots per inch).
struct ScreenSize
{
    int width = 0;
    int height = 0;
};

void SetScreenSizeFunction(std::function<ScreenSize()> function);
ScreenSize CurrentScreenSize();

// Lets pending user-interface events run, for code that waits or works long
// on the user-interface thread.
void SetEventPump(std::function<void()> pump);
void PumpEvents();

// Shows (true) or restores (false) the busy pointer. Prefer the BusyPointer
// guard, which nests.
void SetBusyPointerFunction(std::function<void(bool busy)> function);
void ShowBusyPointer(bool busy);

// The prompt used by core helpers that are not handed one explicitly (the
// file helpers' retry dialogs). Not owned; pass nullptr to remove it. Without
// a prompt, every question is answered Cancel.
void SetDefaultPrompt(Prompt* prompt);
Prompt* DefaultPrompt();

} // namespace brevol
