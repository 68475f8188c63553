/*
 * Keeps the user interface's handlers in file-level variables. Each Set function replaces one
 * handler, and each caller runs a handler only when one is installed; otherwise it does nothing,
 * or reports a 1024 x 768 pixel screen. No lock guards these variables.
 */
#include "support/UiHooks.h"

#include <utility>

namespace brevol {

namespace {

std::function<ScreenSize()> g_screenSize;
std::function<void()> g_eventPump;
std::function<void(bool)> g_busyPointer;
Prompt* g_defaultPrompt = nullptr;

// A 1024 x 768 pixel screen at 15 twips per pixel, for code running before
// (or without) the windows.
constexpr ScreenSize kFallbackScreen{1024 * 15, 768 * 15};

} // namespace

void SetScreenSizeFunction(std::function<ScreenSize()> function)
{
    g_screenSize = std::move(function);
}

ScreenSize CurrentScreenSize()
{
    // An empty function, including one installed explicitly, yields the fallback screen.
    return g_screenSize ? g_screenSize() : kFallbackScreen;
}

void SetEventPump(std::function<void()> pump)
{
    g_eventPump = std::move(pump);
}

void PumpEvents()
{
    if (g_eventPump) {
        g_eventPump();
    }
}

void SetBusyPointerFunction(std::function<void(bool)> function)
{
    g_busyPointer = std::move(function);
}

void ShowBusyPointer(bool busy)
{
    if (g_busyPointer) {
        g_busyPointer(busy);
    }
}

void SetDefaultPrompt(Prompt* prompt)
{
    // Replaces the previous prompt with no cleanup of it; nullptr makes DefaultPrompt return
    // nullptr.
    g_defaultPrompt = prompt;
}

Prompt* DefaultPrompt()
{
    return g_defaultPrompt;
}

} // namespace brevol
