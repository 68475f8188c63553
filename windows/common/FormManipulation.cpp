#include "windows/common/FormManipulation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace brevol {

namespace {

int TwipsPerPixel(qreal dotsPerInch)
{
    if (dotsPerInch <= 0) {
        return 15;
    }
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
    ShowPlacement(QWidget* dialog, int mode, QWidget* owner)
        : QObject(dialog), m_mode(mode), m_owner(owner)
    {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            place(static_cast<QWidget*>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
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
        const auto to = DialogPlacementPosition(
            m_mode, dialogPixels, haveOwner ? &ownerPixels : nullptr, screen->geometry().width(),
            screen->geometry().height(), caption);
        if (to) {
            dialog->move(to->left, to->top);
        }
    }

    int m_mode;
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
        return {1024 * 15, 768 * 15};
    }
    return {screen->geometry().width() * TwipsPerPixelX(),
            screen->geometry().height() * TwipsPerPixelY()};
}

WindowRect FormRectTwips(const QWidget* window)
{
    const int tx = TwipsPerPixelX();
    const int ty = TwipsPerPixelY();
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

void DragForm(QWidget* window, Qt::MouseButton button)
{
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

RestoredWindow RestoreFormPosition(QWidget* window, const std::string& section)
{
    const RestoredWindow restored =
        RestoreWindowPosition(section, FormRectTwips(window), PrimaryScreenTwips());
    SetFormRectTwips(window, restored.rect);
    return restored;
}

} // namespace brevol
