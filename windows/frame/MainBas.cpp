#include "windows/frame/MainBas.h"

#include "support/ProgramDirectory.h"
#include "support/ProgramInfo.h"
#include "windows/common/CoreText.h"
#include "windows/frame/frmBrevol.h"
#include "windows/frame/frmSplash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QWindow>

namespace brevol {

void SetProgramFacts()
{
    const QString modulePath = QCoreApplication::applicationFilePath();
    const std::string executable = FromQString(QFileInfo(modulePath).completeBaseName());
    if (!executable.empty()) {
        SetProgramName(executable);
    }
    SetProgramDirectory(ProgramDirectoryFrom(
        StoredProgramFolder(), FromQString(QDir::toNativeSeparators(modulePath)), ProgramName()));
    // The help pages stand in for the compiled help file; the contents page's
    // base name, like the help file's, names the per-user settings branch.
    SetHelpFile(ProgramDirectory() + "help" + QDir::separator().toLatin1() + "Brevol.html");
}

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

    SetProgramFacts();

    auto* frame = new frmBrevol(services);
    frame->show();
    splash->raise();
    return frame;
}

} // namespace brevol
