#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

namespace brevol {

// The start-up window: an animated ball beside the product's name, on top of
// everything, with the busy pointer, for three seconds or until the ball is
// clicked.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    // The splash window while it exists, else nullptr.
    static frmSplash* instance();

    int frameCounter() const { return m_frameCounter; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nextFrame();
    void restorePointer();

    QLabel* m_imgBall = nullptr;
    QList<QPixmap> m_frames; // element 0 is shown; 1 to 15 are the frames
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    int m_frameCounter = 0;
    bool m_animate = false;
    bool m_pointerBusy = false;
};

// The picture of animation frame `frame` (1 to 15) at `size` pixels square.
QPixmap SplashBallFrame(int frame, int size);

} // namespace brevol
