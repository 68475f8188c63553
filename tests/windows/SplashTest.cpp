#include "windows/frame/frmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace brevol;

namespace {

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
        QPointer<frmSplash> splash = new frmSplash;
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        splash->show();
        QCOMPARE(frmSplash::instance(), splash.data());
        QVERIFY(BusyPointerShown());

        QList<int> intervals;
        for (const QTimer* timer : splash->findChildren<QTimer*>()) {
            intervals << timer->interval();
        }
        std::sort(intervals.begin(), intervals.end());
        QCOMPARE(intervals, (QList<int>{90, 3000}));

        // Frames 1 to 15, then round again from 1.
        QTRY_COMPARE_WITH_TIMEOUT(splash->frameCounter(), 15, 2500);
        QTRY_COMPARE_WITH_TIMEOUT(splash->frameCounter(), 1, 500);

        QTRY_VERIFY_WITH_TIMEOUT(!splash, 5000);
        QVERIFY(!frmSplash::instance());
        QVERIFY(!BusyPointerShown());
    }

    void closesWhenThePictureIsClicked()
    {
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QTest::mouseClick(splash->findChild<QLabel*>(QStringLiteral("imgBall")), Qt::LeftButton);
        QTRY_VERIFY(!splash);
        QVERIFY(!BusyPointerShown());
    }

    void framesDiffer()
    {
        const QImage first = SplashBallFrame(1, 64).toImage();
        for (int frame = 2; frame <= 15; ++frame) {
            QVERIFY2(SplashBallFrame(frame, 64).toImage() != first,
                     qPrintable(QString::number(frame)));
        }
    }
};

QTEST_MAIN(SplashTest)
#include "SplashTest.moc"
