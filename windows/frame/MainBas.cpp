#include "windows/frame/MainBas.h"

#include "support/ProgramInfo.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/frame/frmBrevol.h"
#include "windows/frame/frmSplash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QWindow>

namespace brevol {

frmBrevol* StartWorkbench(WorkbenchServices& services)
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(SplashBallFrame(1, size));
    }
    QApplication::setWindowIcon(icon);
    auto* splash = new frmSplash;
    splash->show();
    // Drawn at once, before the frame covers the screen.
    QElapsedTimer waited;
    waited.start();
    while (!splash->windowHandle()->isExposed() && waited.elapsed() < 500) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    splash->repaint();

    // The contents page's base name, like the help file's, names the per-user
    // settings branch.
    SetProgramName(services.program.executable);
    SetHelpFile(services.program.helpFile);

    auto* frame = new frmBrevol(services);
    frame->show();
    splash->raise();
    return frame;
}

} // namespace brevol
