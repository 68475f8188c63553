#pragma once

#include "windows/rules/WindowPlacement.h"

#include <Qt>
#include <vector>

class QEvent;
class QWidget;

namespace brevol {

// Window placement on real windows. Settings and the placement arithmetic
// work in twips (1440 per inch); these helpers convert from and to the
// pixels of the primary screen.

int TwipsPerPixelX();
int TwipsPerPixelY();
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);

// The primary screen's size in twips, as the core's placement rules take it.
ScreenSize PrimaryScreenTwips();

// A top-level window's frame position and client size, in twips: what a
// restore puts back with move() and resize().
WindowRect FormRectTwips(const QWidget* window);
void SetFormRectTwips(QWidget* window, const WindowRect& rect);

// Centres `window` on the screen, or over `owner` by the workbench's rule (a
// little below the owner's top, so the owner's caption and menu stay in sight).
void CenterForm(QWidget* window, QWidget* owner = nullptr);

// The window flags of a dialog of fixed size: a caption and a close box,
// nothing to minimise, maximise or resize.
inline constexpr Qt::WindowFlags kFixedSizeDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
    Qt::MSWindowsFixedSizeDialogHint;

// Some window managers give every dialog a minimise box whatever its flags
// ask for; a modal dialog minimised on its own would leave the program
// waiting behind a window no longer in sight. Call it from changeEvent: a
// dialog minimised that way comes straight back.
void KeepDialogFromMinimising(QWidget* dialog, const QEvent* event);

// Lets a window without a title bar be dragged by any point: call it from a
// mouse-press handler.
void DragForm(QWidget* window, Qt::MouseButton button);

// Moves a file dialog once as it opens: 0 leaves it, 1 centres it on the
// screen, 2 centres it over `owner` (on the screen without one).
void PlaceDialogOnShow(QWidget* dialog, int mode, QWidget* owner);

// The usable areas of the screens, primary first, in twips.
std::vector<WindowRect> ScreenAreasTwips();

// How much of a restored window must show on a screen: the main frame's
// smallest height.
inline constexpr int kUsableHeightTwips = 3000;

// The window system's edges around `window` in twips, or a title bar and
// thin edges as the style draws them before the window is first shown.
FrameMargins FrameMarginsTwips(const QWidget* window);

// `rect` (a frame position and inner size in twips) moved onto a screen when
// the window's title bar or too little of it would show there
// (KeepOnScreens).
WindowRect KeepWithinReach(const QWidget* window, const WindowRect& rect);

// Puts a window where it was last time (section / "Position" and
// "WindowState"), or centres it on the screen the first time; a position
// that has fallen off the screens is brought back within reach. Returns the
// rule's outcome so the caller can show the window maximised.
RestoredWindow RestoreFormPosition(QWidget* window, const std::string& section);

} // namespace brevol
