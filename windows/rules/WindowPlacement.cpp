/*
 * Computes where windows and file dialogs appear, and restores and saves window positions through
 * the settings store. RestoreWindowPosition reads "Position" and "WindowState" under a section and
 * centres the window with CenterFormPosition when no position is stored. SaveWindowPosition writes
 * the same two keys in the text forms of WindowPositionText and WindowStateText. KeepOnScreens
 * checks a position against the current screens' usable areas. The twip rules and the pixel rules
 * stay separate, and TwipsToPixels converts between them.
 */
#include "windows/rules/WindowPlacement.h"

#include "support/Settings.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace brevol {

namespace {

// Half of `n`, rounded to the nearest integer with halves to even.
int HalfToEven(int n)
{
    // Under the default round-to-nearest mode, nearbyint sends ties to even: 5/2 = 2.5 gives 2,
    // and 7/2 = 3.5 gives 4.
    return static_cast<int>(std::nearbyint(static_cast<double>(n) / 2.0));
}

} // namespace

WindowPoint CenterFormPosition(const WindowRect& window, ScreenSize screen)
{
    // For example, a screen 15360 wide and a window 5505 wide give 9855/2 = 4927.5, which rounds
    // to 4928. A window wider than the screen gives a negative half, raised to 0.
    return {std::max(0, HalfToEven(screen.width - window.width)),
            std::max(0, HalfToEven(screen.height - window.height))};
}

WindowPoint CenterFormPosition(const WindowRect& window, const WindowRect& owner, ScreenSize screen)
{
    // For example, an owner 9000 high and a window 3600 high give (9000-3600-1100)/2 = 2150, so
    // top is owner.top + 2850.
    const int d = std::max(0, HalfToEven(owner.height - window.height - 1100));
    int top = owner.top + d + 700;
    // Only the bottom and right edges are pulled back here; the final max with 0 handles the top
    // and left edges.
    if (top + window.height > screen.height) {
        top = screen.height - window.height;
    }
    const int e = std::max(0, HalfToEven(owner.width - window.width));
    int left = owner.left + e;
    if (left + window.width > screen.width) {
        left = screen.width - window.width;
    }
    // A window larger than the screen, or an owner partly off it, must not
    // push the title bar out of reach.
    return {std::max(0, left), std::max(0, top)};
}

std::optional<WindowPoint> DialogPlacementPosition(int mode, const WindowRect& dialogPixels,
                                                   const WindowRect* ownerPixels,
                                                   int screenWidthPixels, int screenHeightPixels,
                                                   int captionHeight)
{
    const int w = dialogPixels.width;
    const int h = dialogPixels.height;
    // Mode 2 without an owner falls back to centring on the screen; any mode other than 1 or 2
    // returns nothing.
    if (mode == kDialogPlaceScreen || (mode == kDialogPlaceOwner && !ownerPixels)) {
        return WindowPoint{(screenWidthPixels - w) / 2, (screenHeightPixels - h) / 2};
    }
    if (mode != kDialogPlaceOwner) {
        return std::nullopt;
    }
    const WindowRect& owner = *ownerPixels;
    // Integer division truncates toward zero, so an odd difference loses half a pixel.
    int x = owner.left + (owner.width - w) / 2;
    x = std::min(std::max(x, 0), screenWidthPixels - w);
    // captionHeight is added in both branches, so a dialog at least as tall as the owner starts
    // one caption below the owner's top.
    int y = h < owner.height ? captionHeight + owner.top + (owner.height - h) / 2
                             : captionHeight + owner.top;
    y = std::min(std::max(y, 0), screenHeightPixels - h);
    return WindowPoint{x, y};
}

WindowRect TwipsToPixels(const WindowRect& twips, int twipsPerPixelX, int twipsPerPixelY)
{
    // A ratio below 1 is raised to 1, so a zero ratio leaves the values unchanged instead of
    // dividing by zero.
    const int tx = std::max(1, twipsPerPixelX);
    const int ty = std::max(1, twipsPerPixelY);
    return {twips.left / tx, twips.top / ty, twips.width / tx, twips.height / ty};
}

std::string WindowStateText(WindowState state)
{
    switch (state) {
    case WindowState::Maximized:
        return "Maximized";
    case WindowState::Minimized:
        return "Minimized";
    case WindowState::Normal:
        break;
    }
    return "Normal";
}

RestoredWindow RestoreWindowPosition(const std::string& section, const WindowRect& window,
                                     ScreenSize screen)
{
    RestoredWindow restored;
    restored.rect = window;

    std::vector<SettingValue> probe;
    // The probe asks for two numbers that default to -9999 each; a position counts as stored only
    // when neither number is still -9999.
    ReadSetting(section, "Position", "-9999,-9999", "", probe, 2, SettingType::Single);
    if (SettingNumber(probe[0]) != -9999.0 && SettingNumber(probe[1]) != -9999.0) {
        std::vector<SettingValue> position;
        ReadSetting(section, "Position", "1000,1000,5505,3600", "", position, 4,
                    SettingType::Position, StoreMode::IniOrRegistry, ",", ".", false, screen);
        restored.rect = {SettingInt(position[0]), SettingInt(position[1]), SettingInt(position[2]),
                         SettingInt(position[3])};
        restored.stored = true;
    } else {
        // The window keeps its own size from `window`; only left and top move.
        const WindowPoint centred = CenterFormPosition(window, screen);
        restored.rect.left = centred.left;
        restored.rect.top = centred.top;
    }

    std::vector<SettingValue> state;
    ReadSetting(section, "WindowState", "0", "", state, 1, SettingType::Text);
    // Any other stored word, "Minimized" included, restores a normal window.
    restored.maximized = Lower(SettingText(state[0])) == "maximized";
    return restored;
}

namespace {

// The area two rectangles share, 0 when they do not meet.
long long OverlapArea(const WindowRect& a, const WindowRect& b)
{
    // The overlap width is the smaller right edge minus the larger left edge; for example, [0,100)
    // and [80,200) share 20. The product is taken in long long, so large areas do not overflow
    // int.
    const long long width = std::min<long long>(a.left + a.width, b.left + b.width) -
                            std::max<long long>(a.left, b.left);
    const long long height =
        std::min<long long>(a.top + a.height, b.top + b.height) - std::max<long long>(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

bool WithinReach(const WindowRect& outer, const WindowRect& screen, int titleBarHeight,
                 int minimumVisibleHeight)
{
    // The whole framed width must fit on the screen, but vertically only the title bar's band
    // needs to fit.
    const bool titleBarOn =
        outer.left >= screen.left && outer.left + outer.width <= screen.left + screen.width &&
        outer.top >= screen.top && outer.top + titleBarHeight <= screen.top + screen.height;
    // This is the height from the window's top to the lower of its bottom and the screen's bottom.
    // For example, a 400-high window at top 900 on a screen from 0 to 1000 shows 100.
    const int shown = std::min(outer.top + outer.height, screen.top + screen.height) - outer.top;
    // A window shorter than minimumVisibleHeight must then be shown in full.
    return titleBarOn && shown >= std::min(outer.height, minimumVisibleHeight);
}

} // namespace

WindowRect KeepOnScreens(const WindowRect& window, const FrameMargins& frame,
                         const std::vector<WindowRect>& screens, int minimumVisibleHeight)
{
    if (screens.empty()) {
        return window;
    }
    const int edgesWide = frame.left + frame.right;
    const int edgesHigh = frame.top + frame.bottom;
    const WindowRect outer{window.left, window.top, window.width + edgesWide,
                           window.height + edgesHigh};
    // The target starts at the first screen with zero shared area, and only a strictly larger
    // overlap replaces it, so ties keep the earlier screen.
    const WindowRect* target = &screens.front();
    long long mostShared = 0;
    for (const WindowRect& screen : screens) {
        // The function returns unchanged at the first screen that keeps the window in reach,
        // before later screens are measured.
        if (WithinReach(outer, screen, frame.top, minimumVisibleHeight)) {
            return window;
        }
        const long long shared = OverlapArea(outer, screen);
        if (shared > mostShared) {
            mostShared = shared;
            target = &screen;
        }
    }
    WindowRect moved = window;
    // The inner size shrinks so that the framed window fits; a screen narrower than the frame
    // gives 0 rather than a negative size.
    moved.width = std::max(0, std::min(window.width, target->width - edgesWide));
    moved.height = std::max(0, std::min(window.height, target->height - edgesHigh));
    // Clamping moves the window the least distance. For example, a framed width of 500 at left
    // 1800 on a screen from 0 to 2000 lands at 1500.
    moved.left = std::clamp(window.left, target->left,
                            target->left + target->width - edgesWide - moved.width);
    moved.top = std::clamp(window.top, target->top,
                           target->top + target->height - edgesHigh - moved.height);
    return moved;
}

std::string WindowPositionText(const WindowRect& rect)
{
    // The numbers are joined by commas without spaces, the same form as the "1000,1000,5505,3600"
    // default that RestoreWindowPosition reads.
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.width) + "," + std::to_string(rect.height);
}

void SaveWindowPosition(const std::string& section, const WindowRect& rect, WindowState state)
{
    WriteSetting(section, "Position", WindowPositionText(rect), "");
    WriteSetting(section, "WindowState", WindowStateText(state), "");
}

} // namespace brevol
