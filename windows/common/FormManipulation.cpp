/*
 * Bridges Qt widgets and the twip-based window geometry that the window rules work on. Pixels and
 * twips are converted with a whole number of twips per pixel, taken from the primary screen's
 * logical resolution. The rules (CenterFormPosition, RestoreWindowPosition, KeepOnScreens,
 * DialogPlacementPosition) compute on those twip rects, and the results are moved back onto
 * widgets. PlaceDialogOnShow defers a dialog's placement to its first show through a one-shot
 * event filter. The remaining helpers bring a minimised dialog back and start a window drag.
 */
#include "windows/common/FormManipulation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace brevol {

namespace {

int TwipsPerPixel(qreal dotsPerInch)
{
    // A screen reporting no resolution gets 15 twips per pixel, the value 96 dots per inch gives.
    if (dotsPerInch <= 0) {
        return 15;
    }
    // Rounded to a whole number: 96 dpi gives 15, 120 gives 12 and 144 gives 10. It never falls
    // below 1, so the divisions by it cannot divide by zero.
    return std::max(1, qRound(1440.0 / dotsPerInch));
}

QScreen* PrimaryScreen()
{
    return QGuiApplication::primaryScreen();
}

// Moves a dialog the first time it is shown, then forgets it.
class ShowPlacement : public QObject
{
public:
    // Parented to the dialog, so it goes away with the dialog even if the dialog never shows.
    ShowPlacement(QWidget* dialog, int mode, QWidget* owner)
        : QObject(dialog), m_mode(mode), m_owner(owner)
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            place(static_cast<QWidget*>(watched));
            watched->removeEventFilter(this);
            // deleteLater rather than delete, because the object is still inside its own
            // eventFilter call.
            deleteLater();
        }
        // Returning false lets the Show event reach the dialog as usual.
        return false;
    }

private:
    void place(QWidget* dialog) const
    {
        const QScreen* screen = PrimaryScreen();
        if (!screen) {
            return;
        }
        const QRect frame = dialog->frameGeometry();
        const WindowRect dialogPixels{frame.x(), frame.y(), frame.width(), frame.height()};
        WindowRect ownerPixels;
        const bool haveOwner = m_owner && m_owner->isVisible();
        if (haveOwner) {
            // A child window inside the frame is placed over by where it shows.
            const QRect owner = m_owner->isWindow()
                                    ? m_owner->frameGeometry()
                                    : QRect(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size());
            ownerPixels = {owner.x(), owner.y(), owner.width(), owner.height()};
        }
        const int caption = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // Works in the primary screen's pixels. An empty result from the rules leaves the dialog
        // where Qt put it.
        const auto to = DialogPlacementPosition(
            m_mode, dialogPixels, haveOwner ? &ownerPixels : nullptr, screen->geometry().width(),
            screen->geometry().height(), caption);
        if (to) {
            dialog->move(to->left, to->top);
        }
    }

    int m_mode;
    // A QPointer, so an owner destroyed before the dialog shows reads as null and is treated as no
    // owner.
    QPointer<QWidget> m_owner;
};

} // namespace

int TwipsPerPixelX()
{
    const QScreen* screen = PrimaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchX() : 96.0);
}

int TwipsPerPixelY()
{
    const QScreen* screen = PrimaryScreen();
    return TwipsPerPixel(screen ? screen->logicalDotsPerInchY() : 96.0);
}

int TwipsToPixelsX(int twips)
{
    // Integer division drops the remainder: 100 twips at 15 per pixel is 6 pixels.
    return twips / TwipsPerPixelX();
}

int TwipsToPixelsY(int twips)
{
    return twips / TwipsPerPixelY();
}

ScreenSize PrimaryScreenTwips()
{
    const QScreen* screen = PrimaryScreen();
    if (!screen) {
        // Without a screen, a 1024 by 768 screen at 15 twips per pixel is assumed.
        return {1024 * 15, 768 * 15};
    }
    return {screen->geometry().width() * TwipsPerPixelX(),
            screen->geometry().height() * TwipsPerPixelY()};
}

WindowRect FormRectTwips(const QWidget* window)
{
    const int tx = TwipsPerPixelX();
    const int ty = TwipsPerPixelY();
    // For a window, x() and y() are the frame's position, matching what move() sets in
    // SetFormRectTwips, while width and height are the inner size.
    return {window->x() * tx, window->y() * ty, window->width() * tx, window->height() * ty};
}

void SetFormRectTwips(QWidget* window, const WindowRect& rect)
{
    window->move(TwipsToPixelsX(rect.left), TwipsToPixelsY(rect.top));
    window->resize(TwipsToPixelsX(rect.width), TwipsToPixelsY(rect.height));
}

void CenterForm(QWidget* window, QWidget* owner)
{
    const WindowRect rect = FormRectTwips(window);
    const WindowPoint to =
        owner ? CenterFormPosition(rect, FormRectTwips(owner->window()), PrimaryScreenTwips())
              : CenterFormPosition(rect, PrimaryScreenTwips());
    window->move(TwipsToPixelsX(to.left), TwipsToPixelsY(to.top));
}

void KeepDialogFromMinimising(QWidget* dialog, const QEvent* event)
{
    // Only a state change that left the dialog minimised matters.
    if (event->type() != QEvent::WindowStateChange || !dialog->isMinimized()) {
        return;
    }
    // Once the window system has finished minimising it.
    QTimer::singleShot(0, dialog, [dialog] {
        // Checked again because the dialog may have been hidden or restored before the timer
        // fired.
        if (dialog->isVisible() && dialog->isMinimized()) {
            dialog->showNormal();
            dialog->activateWindow();
        }
    });
}

void DragForm(QWidget* window, Qt::MouseButton button)
{
    // Only the left button drags; the window system then moves the top-level window itself.
    if (button != Qt::LeftButton) {
        return;
    }
    if (QWindow* handle = window->window()->windowHandle()) {
        handle->startSystemMove();
    }
}

void PlaceDialogOnShow(QWidget* dialog, int mode, QWidget* owner)
{
    if (mode == kDialogPlaceNone) {
        return;
    }
    dialog->installEventFilter(new ShowPlacement(dialog, mode, owner));
}

std::vector<WindowRect> ScreenAreasTwips()
{
    const int tx = TwipsPerPixelX();
    const int ty = TwipsPerPixelY();
    std::vector<WindowRect> areas;
    // The primary screen first: a window that meets no screen goes there.
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = PrimaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x() * tx, area.y() * ty, area.width() * tx, area.height() * ty});
    }
    return areas;
}

RestoredWindow RestoreFormPosition(QWidget* window, const std::string& section)
{
    RestoredWindow restored =
        RestoreWindowPosition(section, FormRectTwips(window), PrimaryScreenTwips());
    restored.rect = KeepWithinReach(window, restored.rect);
    SetFormRectTwips(window, restored.rect);
    return restored;
}

FrameMargins FrameMarginsTwips(const QWidget* window)
{
    QMargins pixels;
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // A hidden window, or one whose frame still equals its inner geometry, has no frame to measure
    // yet.
    if (window->isVisible() && frame != inner) {
        pixels = {inner.left() - frame.left(), inner.top() - frame.top(),
                  frame.right() - inner.right(), frame.bottom() - inner.bottom()};
    } else {
        // Not drawn by the window system yet: a title bar and thin edges.
        constexpr int kEdge = 4;
        pixels = {kEdge, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + kEdge, kEdge,
                  kEdge};
    }
    const int tx = TwipsPerPixelX();
    const int ty = TwipsPerPixelY();
    return {pixels.left() * tx, pixels.top() * ty, pixels.right() * tx, pixels.bottom() * ty};
}

WindowRect KeepWithinReach(const QWidget* window, const WindowRect& rect)
{
    return KeepOnScreens(rect, FrameMarginsTwips(window), ScreenAreasTwips(), kUsableHeightTwips);
}

} // namespace brevol
