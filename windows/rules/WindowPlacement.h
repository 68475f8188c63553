#pragma once

#include "support/ScreenSize.h"

#include <optional>
#include <string>
#include <vector>

namespace brevol {

// Where windows appear, as arithmetic the windows apply. Window geometry is
// in twips unless a name says pixels.

struct WindowRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowRect&) const = default;
};

struct WindowPoint
{
    int left = 0;
    int top = 0;

    bool operator==(const WindowPoint&) const = default;
};

// CenterForm without an owner: centred on the screen, never above or left of
// its top-left corner. Halves round to even.
WindowPoint CenterFormPosition(const WindowRect& window, ScreenSize screen);

// CenterForm over an owner: 700 below the owner's top plus half of what the
// owner's height leaves after the window and 1100 more, centred across the
// owner, then pulled back so the window ends on the screen.
WindowPoint CenterFormPosition(const WindowRect& window, const WindowRect& owner,
                               ScreenSize screen);

// Placement modes of the file dialogs.
inline constexpr int kDialogPlaceNone = 0;
inline constexpr int kDialogPlaceScreen = 1;
inline constexpr int kDialogPlaceOwner = 2;

// Where a file dialog of `dialogPixels` size moves when it opens, all in
// pixels; nothing for mode 0. `ownerPixels` null means no owner; mode 2 then
// centres on the screen. `captionHeight` is the height of a window caption.
std::optional<WindowPoint> DialogPlacementPosition(int mode, const WindowRect& dialogPixels,
                                                   const WindowRect* ownerPixels,
                                                   int screenWidthPixels, int screenHeightPixels,
                                                   int captionHeight);

// Twips to pixels by integer division, each direction on its own.
WindowRect TwipsToPixels(const WindowRect& twips, int twipsPerPixelX, int twipsPerPixelY);

enum class WindowState
{
    Normal,
    Minimized,
    Maximized
};

// "Normal", "Minimized" or "Maximized", as stored under "WindowState".
std::string WindowStateText(WindowState state);

struct RestoredWindow
{
    WindowRect rect;        // where to put the window
    bool maximized = false; // only a stored "Maximized" (any case) maximises
    bool stored = false;    // false when centred because nothing was stored
};

// The restore rule of a window whose settings live under `section` (e.g.
// "Main"): a stored "Position" (probe "-9999,-9999") gives the four numbers
// clamped to `screen`; without one the window keeps its size and is centred
// on the screen. "WindowState" decides maximised or normal.
RestoredWindow RestoreWindowPosition(const std::string& section, const WindowRect& window,
                                     ScreenSize screen);

// The edges a window system draws around a window's inner area; `top`
// holds the title bar.
struct FrameMargins
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Keeps a restored window within reach, for a position remembered on a
// screen that is gone or has shrunk. `window` is a frame's top-left corner
// and its inner size, `frame` the edges around that inner size. A window
// stays where it is when its whole title bar lies on one of `screens` (their
// usable areas) and that screen shows at least `minimumVisibleHeight` of it,
// or all of it when it is lower. Otherwise it moves the least distance that
// puts it wholly on the screen it overlaps most (the first one when it
// overlaps none), shrunk to that screen when larger.
WindowRect KeepOnScreens(const WindowRect& window, const FrameMargins& frame,
                         const std::vector<WindowRect>& screens, int minimumVisibleHeight);

// "left,top,width,height", as stored under "Position".
std::string WindowPositionText(const WindowRect& rect);

// Stores "left,top,width,height" under "Position" and the state word under
// "WindowState" of `section`.
void SaveWindowPosition(const std::string& section, const WindowRect& rect, WindowState state);

} // namespace brevol
