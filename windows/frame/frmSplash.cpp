/*
 * Shows a frameless, always-on-top start-up window with a turning ball beside the product's name,
 * under the busy pointer, until a three-second timer or a click on the ball closes it. The
 * constructor prerenders sixteen pixmaps with SplashBallFrame, keeps them in m_frames, and wires
 * two timers: m_timer1 steps the animation through nextFrame, and the single-shot m_timer2 calls
 * close. showEvent pushes the wait cursor and starts both timers. closeEvent and the destructor
 * both pop that cursor through restorePointer, which m_pointerBusy limits to one pop. g_splash
 * points at the live window for instance().
 */
#include "windows/frame/frmSplash.h"

#include "windows/common/FormManipulation.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace brevol {

namespace {

// Set by the constructor and cleared on close or destruction only while it still names that
// window, so an earlier splash going away cannot forget a later one.
frmSplash* g_splash = nullptr;

// The ball has frames 1 to 15. nextFrame moves to the next one every 90 ms, so one cycle lasts
// 1350 ms.
constexpr int kFrameCount = 15;
constexpr int kFrameIntervalMs = 90;
constexpr int kShowTimeMs = 3000;
// The splash ball's size; SplashBallFrame scales its insets and line widths by size / 112.
constexpr int kBallSize = 112;

} // namespace

QPixmap SplashBallFrame(int frame, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // Drawn for the splash's 112 pixels and scaled; a small picture (a
    // title-bar icon) keeps a ball that fills its square, an outline, and
    // only the lines that still read at that size.
    const double unit = size / static_cast<double>(kBallSize);
    // Below 40 pixels the ball gets a dark outline, only the front meridians that are not near the
    // rim, and just the equator.
    const bool small = size < 40;
    // Example: a 16-pixel icon gives unit ≈ 0.143, so inset = max(0.5, 0.57) ≈ 0.57 and line =
    // max(1, 0.29) = 1. At 112 pixels the inset is 4, the line is 2 and the ball is 104 wide.
    const double inset = std::max(0.5, 4 * unit);
    const double line = std::max(1.0, 2 * unit);
    const QRectF ball(inset, inset, size - 2 * inset, size - 2 * inset);
    // The highlight sits up and to the left of centre by a sixth of the size, and the gradient
    // reaches 0.62 of the size, so the lower right darkens to the last stop.
    QRadialGradient shade(ball.center() - QPointF(size / 6.0, size / 6.0), size * 0.62);
    shade.setColorAt(0.0, QColor(0xb8, 0xd4, 0xf2));
    shade.setColorAt(0.55, QColor(0x2f, 0x6d, 0xb5));
    shade.setColorAt(1.0, QColor(0x12, 0x2e, 0x5a));
    painter.setPen(small ? QPen(QColor(0x12, 0x2e, 0x5a), 1.0) : QPen(Qt::NoPen));
    painter.setBrush(shade);
    painter.drawEllipse(ball);

    // Meridians turning about the vertical axis: one full turn of the first
    // takes the fifteen frames, the others follow a third of a turn apart.
    QPainterPath clip;
    // Clipping to the ball keeps the meridian pens from drawing past its edge.
    clip.addEllipse(ball);
    painter.setClipPath(clip);
    const double radius = ball.width() / 2;
    // The phase is zero for frame 1 and grows by π/15 with each frame.
    const double phase = 2.0 * M_PI * (frame - 1) / kFrameCount / 2.0;
    for (int k = 0; k < 3; ++k) {
        const double angle = phase + k * M_PI / 3.0;
        // Each meridian is an ellipse as tall as the ball, with a half-width of radius·cos(angle).
        // For frame 1 the angles are 0, π/3 and 2π/3, giving half-widths r, r/2 and r/2 by
        // absolute value. All three count as front because none of the sines is negative. At small
        // sizes the first one, which runs along the rim, is skipped.
        const double halfWidth = radius * std::cos(angle);
        const bool front = std::sin(angle) >= 0;
        // Small, the hidden meridians and one running along the rim would
        // only blur the ball.
        if (small && (!front || std::abs(halfWidth) > 0.75 * radius)) {
            continue;
        }
        // Front meridians are drawn brighter (alpha 200) and wider than hidden ones (alpha 70, at
        // 0.6 of the width).
        painter.setPen(QPen(QColor(255, 255, 255, front ? 200 : 70), front ? line : 0.6 * line));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ball.center(), std::abs(halfWidth), radius);
    }
    // The parallels lie half the radius above and below the equator. Each one's half-length is the
    // circle's chord there, r·√(1−0.25) ≈ 0.87r, about 45 pixels at full size.
    const QList<double> latitudes = small ? QList<double>{0.0} : QList<double>{-0.5, 0.0, 0.5};
    for (const double latitude : latitudes) {
        const double y = ball.center().y() + latitude * radius;
        const double half = radius * std::sqrt(1.0 - latitude * latitude);
        painter.setPen(QPen(QColor(255, 255, 255, small ? 170 : 110), 0.6 * line));
        painter.drawLine(QPointF(ball.center().x() - half, y),
                         QPointF(ball.center().x() + half, y));
    }
    return pixmap;
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus)
{
    // The window is registered at once, so instance() finds it before it is shown.
    g_splash = this;
    setObjectName(QStringLiteral("frmSplash"));
    // Closing deletes the window, which is why closeEvent and the destructor both clear g_splash
    // and restore the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // The keyboard stays with the main frame: a splash that took it on a
    // click would leave the frame looking active but deaf when it goes.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(0xf7, 0xf9, 0xfc));
    look.setColor(QPalette::WindowText, QColor(0x1d, 0x2b, 0x3a));
    setPalette(look);

    // Element 0 is the displayed picture, seeded with frame 1; elements 1 to 15 hold the frames
    // that nextFrame copies into it.
    m_frames << SplashBallFrame(1, kBallSize);
    for (int frame = 1; frame <= kFrameCount; ++frame) {
        m_frames << SplashBallFrame(frame, kBallSize);
    }
    m_imgBall = new QLabel(this);
    m_imgBall->setObjectName(QStringLiteral("imgBall"));
    m_imgBall->setPixmap(m_frames.at(0));
    m_imgBall->setFixedSize(kBallSize, kBallSize);
    m_imgBall->setMouseTracking(true);
    // The filter lets a click on the ball close the window, and lets moving over the ball set
    // m_animate.
    m_imgBall->installEventFilter(this);

    auto* product = new QLabel(tr("Brevol"), this);
    QFont productFont = product->font();
    productFont.setPointSizeF(productFont.pointSizeF() * 2.6);
    productFont.setBold(true);
    product->setFont(productFont);
    auto* purpose = new QLabel(tr("A program for Multivariate Probit Regression"), this);
    QFont purposeFont = purpose->font();
    purposeFont.setPointSizeF(purposeFont.pointSizeF() * 1.15);
    purpose->setFont(purposeFont);
    auto* version = new QLabel(tr("Version 1.0.0"), this);
    auto* notice = new QLabel(tr("Copyright \u00a9 2026 Halvard Systems. All rights reserved.\n"
                                 "Latent factor models for binary responses."),
                              this);
    notice->setObjectName(QStringLiteral("lblNotice"));
    QFont noticeFont = notice->font();
    noticeFont.setPointSizeF(noticeFont.pointSizeF() * 0.9);
    notice->setFont(noticeFont);
    notice->setStyleSheet(QStringLiteral("color: #5a6675;"));

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addStretch();
    text->addWidget(product);
    text->addWidget(purpose);
    text->addWidget(version);
    text->addSpacing(18);
    text->addWidget(notice);
    text->addStretch();
    // The ball sits in the left column, centred vertically. The stretches above and below the text
    // keep the text centred beside the ball.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(28, 24, 32, 24);
    layout->setHorizontalSpacing(26);
    layout->addWidget(m_imgBall, 0, 0, Qt::AlignVCenter);
    layout->addLayout(text, 0, 1);

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(kFrameIntervalMs);
    connect(m_timer1, &QTimer::timeout, this, &frmSplash::nextFrame);
    m_timer2 = new QTimer(this);
    // This timer fires once, three seconds after each show, and closes the window.
    m_timer2->setSingleShot(true);
    m_timer2->setInterval(kShowTimeMs);
    connect(m_timer2, &QTimer::timeout, this, &QWidget::close);

    // The window is sized to its contents first, so it is centred at its final size.
    adjustSize();
    CenterForm(this);
}

void frmSplash::paintEvent(QPaintEvent* event)
{
    // The palette background is filled first, and the border is painted over it.
    QWidget::paintEvent(event);
    // Without a title bar the window needs an edge of its own.
    QPainter painter(this);
    painter.setPen(QColor(0xa9, 0xb6, 0xc4));
    // The rectangle is shrunk by one pixel on the right and bottom so that a one-pixel pen keeps
    // those edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

frmSplash::~frmSplash()
{
    // The guard inside restorePointer makes this call harmless when closeEvent has already
    // restored the pointer.
    restorePointer();
    if (g_splash == this) {
        g_splash = nullptr;
    }
}

frmSplash* frmSplash::instance()
{
    return g_splash;
}

void frmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // QApplication keeps override cursors on a stack, so the flag pushes the wait cursor at most
    // once, however often the window is shown.
    if (!m_pointerBusy) {
        m_pointerBusy = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    m_animate = true;
    m_timer1->start();
    m_timer2->start();
    raise();
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    // Both timers stop first, so no frame step or second close arrives for a window that is
    // closing.
    m_timer1->stop();
    m_timer2->stop();
    restorePointer();
    if (g_splash == this) {
        g_splash = nullptr;
    }
    QWidget::closeEvent(event);
}

void frmSplash::restorePointer()
{
    if (m_pointerBusy) {
        m_pointerBusy = false;
        QApplication::restoreOverrideCursor();
    }
}

void frmSplash::mouseMoveEvent(QMouseEvent* event)
{
    m_animate = true;
    QWidget::mouseMoveEvent(event);
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_imgBall) {
        if (event->type() == QEvent::MouseButtonPress) {
            close();
            // The press is consumed and goes no further than closing the window.
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            m_animate = true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::nextFrame()
{
    if (!m_animate) {
        return;
    }
    // The counter runs 1, 2, …, 15 and then back to 1: from 0 the first step gives 1, and 15 % 15
    // + 1 = 1.
    m_frameCounter = m_frameCounter % kFrameCount + 1;
    m_frames[0] = m_frames.at(m_frameCounter);
    m_imgBall->setPixmap(m_frames.at(0));
}

} // namespace brevol
