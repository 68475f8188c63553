/*
 * Qt Test checks on the wait window shown over the main frame: where it sits, its caption buttons,
 * the turning picture and its frame counter, how it disables and re-enables other windows, pausing
 * under the pointer, the elapsed-time label, and the prompt asked when it is closed. init builds a
 * fresh configuration, a fake workbench, a shown and exposed frame and then the wait window.
 * cleanup tears them down in reverse order. Each test starts by calling showOver, and the tests
 * that end the run call finish.
 */
#include "common/FakeWorkbench.h"
#include "common/TemporaryConfig.h"
#include "windows/common/FormManipulation.h"
#include "windows/frame/frmBrevol.h"
#include "windows/rules/WindowPlacement.h"
#include "windows/run/frmWait.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace brevol;

class WaitWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The configuration comes first so every window made afterwards starts from it.
        m_config = std::make_unique<test::TemporaryConfig>();
        m_workbench = std::make_unique<test::FakeWorkbench>();
        m_frame = new frmBrevol(m_workbench->services);
        m_frame->show();
        // Waiting for exposure gives the frame its real geometry, which the centring check in
        // showsItsMessageOverTheFrame reads.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_wait = std::make_unique<frmWait>(m_workbench->services);
    }

    void cleanup()
    {
        // Teardown reverses init: the wait window goes before the frame it was shown over, and the
        // services and configuration go after both windows.
        m_wait.reset();
        // m_frame is a QPointer, so data() is null if the frame was already destroyed, and
        // deleting null does nothing.
        delete m_frame.data();
        m_workbench.reset();
        m_config.reset();
    }

    void showsItsMessageOverTheFrame()
    {
        m_wait->showOver(m_frame);
        QVERIFY(m_wait->isVisible());
        QCOMPARE(m_wait->message(), QStringLiteral("Calculations in progress.  Please stand by."));
        QCOMPARE(m_wait->picture()->size(), QSize(80, 80));
        const QRect picture = m_wait->picture()->geometry();
        // One pixel of slack allows for rounding when an odd height is halved.
        QVERIFY(qAbs(picture.center().y() - m_wait->rect().center().y()) <= 1);
        QVERIFY(m_wait->isModal());

        // The expected place is worked out in twips with the same helpers and then converted to
        // pixels, so conversion rounding matches on both sides.
        const WindowPoint expected = CenterFormPosition(
            FormRectTwips(m_wait.get()), FormRectTwips(m_frame), PrimaryScreenTwips());
        QCOMPARE(m_wait->pos(),
                 QPoint(TwipsToPixelsX(expected.left), TwipsToPixelsY(expected.top)));
    }

    // A caption with a close box only; a window manager that minimises it
    // anyway gets it straight back, or the program would wait unseen.
    void staysInSightWithoutMinimiseOrMaximise()
    {
        m_wait->showOver(m_frame);
        const Qt::WindowFlags flags = m_wait->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes fix the size, so the window cannot be resized.
        QCOMPARE(m_wait->minimumSize(), m_wait->maximumSize());
        m_wait->setWindowState(Qt::WindowMinimized);
        // Restoring happens through the event loop, so the check polls instead of reading the
        // state at once.
        QTRY_VERIFY(!m_wait->isMinimized());
        QVERIFY(m_wait->isVisible());
    }

    void turnsFifteenFramesRoundEvery120Milliseconds()
    {
        m_wait->showOver(m_frame);
        QCOMPARE(m_wait->frameCounter(), 0);
        // The counter reaches 15 and is next seen at 1, so it wraps after 15.
        QTRY_COMPARE_WITH_TIMEOUT(m_wait->frameCounter(), 15, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(m_wait->frameCounter(), 1, 1000);
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(m_wait->frameCounter(), 5, 2000);
        // Four steps of 120 ms.
        QVERIFY(clock.elapsed() >= 300);
        // The bounds around 480 ms leave room for QTRY polling and timer slack.
        QVERIFY(clock.elapsed() <= 1200);
    }

    void disablesEveryOtherWindowWhileItShows()
    {
        QWidget other;
        other.show();
        // A window disabled before showOver shows that finish re-enables only the windows it
        // disabled itself.
        QWidget alreadyDisabled;
        alreadyDisabled.setEnabled(false);
        alreadyDisabled.show();

        m_wait->showOver(m_frame);
        QVERIFY(!m_frame->isEnabled());
        QVERIFY(!other.isEnabled());
        // The wait window itself stays enabled, so its close box still works.
        QVERIFY(m_wait->isEnabled());

        m_wait->finish();
        QVERIFY(!m_wait->isVisible());
        QVERIFY(m_frame->isEnabled());
        QVERIFY(other.isEnabled());
        QVERIFY(!alreadyDisabled.isEnabled());
    }

    void pausesWhileTheMouseIsOverThePicture()
    {
        // The offscreen platform gives the mouse to the frame beneath.
        m_frame->hide();
        // A null owner is accepted; the window is then placed without a frame to centre over.
        m_wait->showOver(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(m_wait.get()));
        // At (40, 40) the pointer is in the middle of the 80 by 80 picture.
        QTest::mouseMove(m_wait->picture(), QPoint(40, 40));
        QTRY_VERIFY(m_wait->isPaused());
        const int paused = m_wait->frameCounter();
        // 400 ms covers more than three 120 ms steps, so a running animation would have moved the
        // counter.
        QTest::qWait(400);
        QCOMPARE(m_wait->frameCounter(), paused);

        // This point is 5 pixels inside the right edge and halfway down, away from the picture.
        const QPoint beside(m_wait->width() - 5, m_wait->height() / 2);
        QTest::mouseMove(m_wait.get(), beside);
        QTRY_VERIFY(!m_wait->isPaused());
        QTRY_VERIFY(m_wait->frameCounter() != paused);
    }

    // The time taken so far shows below the message, which stays as it was,
    // and goes on while the ball rests under the pointer.
    void theElapsedTimeGoesOnBesideTheMessage()
    {
        m_frame->hide();
        m_wait->showOver(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(m_wait.get()));
        QCOMPARE(m_wait->elapsed(), QStringLiteral("Elapsed time: 0:00"));
        QCOMPARE(m_wait->message(), QStringLiteral("Calculations in progress.  Please stand by."));
        auto* label = m_wait->findChild<QLabel*>(QStringLiteral("lblElapsed"));
        QVERIFY(label && label->isVisible());
        QVERIFY(label->geometry().top() >=
                m_wait->findChild<QLabel*>(QStringLiteral("lblMessage"))->geometry().bottom());
        const QSize size = m_wait->size();
        QTest::mouseMove(m_wait->picture(), QPoint(40, 40));
        QTRY_VERIFY(m_wait->isPaused());
        // The long timeout covers the first full second plus any timer delay.
        QTRY_COMPARE_WITH_TIMEOUT(m_wait->elapsed(), QStringLiteral("Elapsed time: 0:01"), 15000);
        QCOMPARE(label->text(), m_wait->elapsed());
        // The label's text changes without the window growing.
        QCOMPARE(m_wait->size(), size);
    }

    // Closing the window while the engine runs asks; only Yes asks for the
    // stop, once, and the window stays until the run closes it.
    void closingAsksWhetherToStop()
    {
        // The spy is attached before showOver, so no emission can be missed.
        QSignalSpy stops(m_wait.get(), &frmWait::stopRequested);
        m_wait->showOver(m_frame);
        test::ScriptedMessages& messages = m_workbench->freshMessages({PromptAnswer::No});
        // close returns false: the close is refused while the run goes on.
        QVERIFY(!m_wait->close());
        QCOMPARE(messages.asked.size(), size_t(1));
        QCOMPARE(messages.asked[0].text, QStringLiteral("Stop the analysis?"));
        QCOMPARE(messages.asked[0].icon, PromptIcon::Question);
        QCOMPARE(messages.asked[0].buttons, PromptButtons::YesNo);
        QCOMPARE(messages.asked[0].defaultAnswer, PromptAnswer::No);
        QCOMPARE(stops.count(), 0);
        QVERIFY(m_wait->isVisible());

        // Yes is queued for the next question only.
        messages.answer(PromptAnswer::Yes);
        QVERIFY(!m_wait->close());
        QCOMPARE(stops.count(), 1);
        QVERIFY(m_wait->isVisible());
        QCOMPARE(m_wait->message(), QStringLiteral("Stopping the analysis.  Please stand by."));

        // Once a stop has been requested, a further close is refused without asking again and
        // without a second signal.
        QVERIFY(!m_wait->close());
        QCOMPARE(messages.asked.size(), size_t(2));
        QCOMPARE(stops.count(), 1);

        // finish hides the window without asking anything.
        m_wait->finish();
        QVERIFY(!m_wait->isVisible());
        QCOMPARE(messages.asked.size(), size_t(2));
        QVERIFY(m_frame->isEnabled());
    }

private:
    std::unique_ptr<test::TemporaryConfig> m_config;
    std::unique_ptr<test::FakeWorkbench> m_workbench;
    QPointer<frmBrevol> m_frame;
    std::unique_ptr<frmWait> m_wait;
};

QTEST_MAIN(WaitWindowTest)
#include "WaitWindowTest.moc"
