#pragma once

#include "windows/common/WorkbenchServices.h"

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace brevol {

// The wait window of an analysis run: "Calculations in progress.  Please
// stand by." and the time taken so far beside a turning ball. While it shows, every other window of
// the program is disabled (and cannot be closed). Closing it asks whether to
// stop the analysis; it knows nothing of the engine and only says so through
// stopRequested(). Created for each run, closed with finish().
class frmWait : public QWidget
{
    Q_OBJECT

public:
    explicit frmWait(WorkbenchServices& services);
    ~frmWait() override;

    // Shows the window, without blocking, centred over `owner` (the main
    // frame) by the workbench's rule, and disables every other window.
    void showOver(QWidget* owner);

    // Closes the window at the end of the run and enables the windows it
    // disabled.
    void finish();

    QString message() const;
    // "Elapsed time: 0:07": the time since the window showed.
    QString elapsed() const;
    int frameCounter() const { return m_frameCounter; }
    bool isPaused() const { return m_paused; }
    QLabel* picture() const { return m_imgAnimation; }

signals:
    // The user closed the window and chose to stop the analysis.
    void stopRequested();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nextFrame();
    void showElapsed();
    QString elapsedText(qint64 seconds) const;
    void enableOthers();

    WorkbenchServices& m_services;
    QLabel* m_lblMessage = nullptr;
    QLabel* m_imgAnimation = nullptr;
    QLabel* m_lblElapsed = nullptr;
    QElapsedTimer m_clock;
    QList<QPixmap> m_frames; // the 15 frames of the animation
    QTimer* m_timer = nullptr;
    int m_frameCounter = 0;
    bool m_paused = false;
    bool m_stopping = false;
    bool m_finishing = false;
    QList<QPointer<QWidget>> m_disabled;
};

} // namespace brevol
