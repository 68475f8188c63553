/*
 * Checks the splash window and its ball pictures. While shown, the window stays on top, holds the
 * busy pointer as the override cursor, runs two child timers and cycles a frame counter from 1 to
 * 15. When it closes, on its own or when the picture is clicked, the window is deleted, instance()
 * turns null and the busy pointer goes. SplashBallFrame is checked apart from the window: all 15
 * frames must differ, and at 16 pixels frame 1 must still be a mostly opaque blue disc.
 */
#include "windows/frame/frmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace brevol;

namespace {

// overrideCursor() returns null when no override is set, so the null check comes before reading
// the shape.
bool BusyPointerShown()
{
    return QApplication::overrideCursor() &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

class SplashTest : public QObject
{
    Q_OBJECT

private slots:
    void staysOnTopWithTheBusyPointerAndAnimates()
    {
        // Allocated with new and watched through a QPointer, which turns null when the splash
        // deletes itself.
        QPointer<frmSplash> splash = new frmSplash;
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        splash->show();
        QCOMPARE(frmSplash::instance(), splash.data());
        QVERIFY(BusyPointerShown());

        QList<int> intervals;
        // Collects the intervals of all child timers and sorts them, so the order in which the
        // timers were created doesn't matter.
        for (const QTimer* timer : splash->findChildren<QTimer*>()) {
            intervals << timer->interval();
        }
        std::sort(intervals.begin(), intervals.end());
        QCOMPARE(intervals, (QList<int>{90, 3000}));

        // Frames 1 to 15, then round again from 1.
        QTRY_COMPARE_WITH_TIMEOUT(splash->frameCounter(), 15, 2500);
        // At 90 ms a tick, counting up to 15 takes about 1350 ms, within the 2500 ms allowed;
        // wrapping back to 1 needs one more tick, well inside 500 ms.
        QTRY_COMPARE_WITH_TIMEOUT(splash->frameCounter(), 1, 500);

        // With no input, the window must delete itself within 5 seconds, leaving no instance and
        // no busy pointer.
        QTRY_VERIFY_WITH_TIMEOUT(!splash, 5000);
        QVERIFY(!frmSplash::instance());
        QVERIFY(!BusyPointerShown());
    }

    void closesWhenThePictureIsClicked()
    {
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        // The click goes to the label named imgBall, the picture itself.
        QTest::mouseClick(splash->findChild<QLabel*>(QStringLiteral("imgBall")), Qt::LeftButton);
        QTRY_VERIFY(!splash);
        QVERIFY(!BusyPointerShown());
    }

    void framesDiffer()
    {
        // Frame 1 at 64 pixels is compared with each of frames 2 to 15, and a failure message
        // names the frame that matched.
        const QImage first = SplashBallFrame(1, 64).toImage();
        for (int frame = 2; frame <= 15; ++frame) {
            QVERIFY2(SplashBallFrame(frame, 64).toImage() != first,
                     qPrintable(QString::number(frame)));
        }
    }

    void theSmallestPictureIsStillABall()
    {
        // The window icon at 16 x 16: a blue disc filling its square, not a
        // pale ring in the middle of it.
        const QImage icon = SplashBallFrame(1, 16).toImage();
        // Only pixels with alpha above 200 are counted, and their red and blue values are summed
        // for the averages below.
        int opaque = 0;
        long long red = 0;
        long long blue = 0;
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x) {
                const QColor pixel = icon.pixelColor(x, y);
                if (pixel.alpha() > 200) {
                    ++opaque;
                    red += pixel.red();
                    blue += pixel.blue();
                }
            }
        }
        // At least half of the 256 pixels, 128, must be opaque.
        QVERIFY2(opaque >= 16 * 16 / 2, qPrintable(QString::number(opaque)));
        // Integer averages over the opaque pixels: for example, average blue 180 against average
        // red 100 passes, since 180 is more than 160.
        QVERIFY(blue / opaque > red / opaque + 60);
    }
};

QTEST_MAIN(SplashTest)
#include "SplashTest.moc"
