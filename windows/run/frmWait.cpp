/*
 * Shows an application-modal wait window while the engine runs. showOver disables every other
 * visible, enabled top-level window, then starts the clock and a single timer; each tick of that
 * timer advances the ball animation and refreshes the elapsed-time label. Any close before
 * finish() is refused; the first one asks whether to stop, and a Yes emits stopRequested and
 * changes the message. finish() sets m_finishing so the next close is accepted, stops the timer
 * and re-enables the windows listed in m_disabled. The destructor re-enables them too, in case
 * finish was never called.
 */
#include "windows/run/frmWait.h"

#include "support/ElapsedTimeText.h"
#include "windows/common/CoreText.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MessageBoxes.h"
#include "windows/frame/frmSplash.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace brevol {

namespace {

constexpr int kFrameCount = 15;
constexpr int kFrameIntervalMs = 120;
constexpr int kPictureSize = 80;

} // namespace

frmWait::frmWait(WorkbenchServices& services)
    : QWidget(nullptr, kFixedSizeDialogFlags), m_services(services)
{
    setObjectName(QStringLiteral("frmWait"));
    setWindowTitle(tr("Brevol"));
    // Nothing else of the program takes input, nor closes, while it shows.
    setWindowModality(Qt::ApplicationModal);
    setMouseTracking(true);

    // Frame n is stored at index n - 1, and nextFrame relies on that order.
    for (int frame = 1; frame <= kFrameCount; ++frame) {
        m_frames << SplashBallFrame(frame, kPictureSize);
    }
    m_imgAnimation = new QLabel(this);
    m_imgAnimation->setObjectName(QStringLiteral("imgAnimation"));
    m_imgAnimation->setFixedSize(kPictureSize, kPictureSize);
    m_imgAnimation->setPixmap(m_frames.constFirst());
    m_imgAnimation->setMouseTracking(true);
    // The filter lets eventFilter see the pointer enter, move over and leave the ball, which
    // pauses and resumes it.
    m_imgAnimation->installEventFilter(this);

    m_lblMessage = new QLabel(tr("Calculations in progress.  Please stand by."), this);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setMouseTracking(true);

    // A sign of life besides the ball, which stops while the pointer rests
    // on it: the time the analysis has taken so far.
    m_lblElapsed = new QLabel(this);
    m_lblElapsed->setObjectName(QStringLiteral("lblElapsed"));
    m_lblElapsed->setTextFormat(Qt::PlainText);
    m_lblElapsed->setMouseTracking(true);
    m_lblElapsed->setText(elapsedText(0));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    texts->addWidget(m_lblMessage);
    texts->addWidget(m_lblElapsed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 18, 32, 18);
    layout->setSpacing(22);
    layout->addWidget(m_imgAnimation, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    texts->setAlignment(Qt::AlignVCenter);
    // Room for hours, so the window keeps its size as the time grows.
    m_lblElapsed->setMinimumWidth(
        m_lblElapsed->fontMetrics().horizontalAdvance(elapsedText(99 * 3600)));
    // Fixed only after the elapsed label's minimum width is set, so the size already has room for
    // long times.
    setFixedSize(sizeHint());

    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameIntervalMs);
    // Both slots run on every 120 ms tick; the label's text changes only once a second, and
    // showElapsed checks for that before setting it.
    connect(m_timer, &QTimer::timeout, this, &frmWait::nextFrame);
    connect(m_timer, &QTimer::timeout, this, &frmWait::showElapsed);
}

QString frmWait::elapsedText(qint64 seconds) const
{
    return tr("Elapsed time: %1").arg(ToQString(ElapsedTimeText(seconds)));
}

QString frmWait::elapsed() const
{
    return m_lblElapsed->text();
}

void frmWait::showElapsed()
{
    // Until showOver starts the clock, it is invalid and the time reads 0. Whole seconds come from
    // integer division, so 1999 ms shows as 1 second.
    const QString text = elapsedText(m_clock.isValid() ? m_clock.elapsed() / 1000 : 0);
    if (text != m_lblElapsed->text()) {
        m_lblElapsed->setText(text);
    }
}

frmWait::~frmWait()
{
    enableOthers();
}

QString frmWait::message() const
{
    return m_lblMessage->text();
}

void frmWait::showOver(QWidget* owner)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only the windows this call disabled are recorded, so enableOthers never enables a window
        // that was disabled before.
        if (window != this && window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            m_disabled << window;
        }
    }
    // winId() makes the native window first, so windowHandle() is not null when the transient
    // parent is set.
    if (owner && owner->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    show();
    CenterForm(this, owner);
    raise();
    activateWindow();
    m_clock.start();
    m_timer->start();
}

void frmWait::finish()
{
    m_finishing = true;
    close();
}

void frmWait::enableOthers()
{
    // A QPointer becomes null when its window is deleted in the meantime, and such windows are
    // skipped.
    for (const QPointer<QWidget>& window : m_disabled) {
        if (window) {
            window->setEnabled(true);
        }
    }
    // Cleared, so the destructor's call after finish does nothing.
    m_disabled.clear();
}

void frmWait::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    KeepDialogFromMinimising(this, event);
}

void frmWait::closeEvent(QCloseEvent* event)
{
    if (m_finishing) {
        m_timer->stop();
        enableOthers();
        event->accept();
        return;
    }
    // The engine is still at work: the window stays until it has ended.
    event->ignore();
    // While a stop is pending, further closes are ignored without asking again.
    if (m_stopping) {
        return;
    }
    // The busy pointer of the run is no pointer to answer a question with.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    const PromptAnswer answer =
        ShowMessage(m_services.ui, tr("Stop the analysis?"), QString(), PromptIcon::Question,
                    PromptButtons::YesNo, PromptAnswer::No);
    QApplication::restoreOverrideCursor();
    // Checked again after the answer, since finish or an earlier stop may have come while the
    // question was showing.
    if (answer == PromptAnswer::Yes && !m_finishing && !m_stopping) {
        m_stopping = true;
        m_lblMessage->setText(tr("Stopping the analysis.  Please stand by."));
        emit stopRequested();
    }
}

void frmWait::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the rest of the window resumes the animation. Moves over the ball are taken by
    // eventFilter and never get here.
    m_paused = false;
    QWidget::mouseMoveEvent(event);
}

bool frmWait::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_imgAnimation) {
        switch (event->type()) {
        case QEvent::Enter:
            m_paused = true;
            break;
        case QEvent::MouseMove:
            // Taken here: passed on to the window, it would resume the animation.
            m_paused = true;
            return true;
        case QEvent::Leave:
            m_paused = false;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmWait::nextFrame()
{
    if (m_paused) {
        return;
    }
    // Counts from 1 to 15 and wraps: 0 becomes 1, 14 becomes 15, and 15 becomes 1 again.
    m_frameCounter = m_frameCounter % kFrameCount + 1;
    m_imgAnimation->setPixmap(m_frames.at(m_frameCounter - 1));
}

} // namespace brevol
