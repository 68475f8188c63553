#include "windows/frame/MainBas.h"

#include "support/ProgramDirectory.h"
#include "support/ProgramInfo.h"
#include "windows/common/QtUiHooks.h"
#include "windows/frame/frmBrevol.h"
#include "windows/frame/frmSplash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace brevol {

void SetProgramFacts()
{
    const QString modulePath = QCoreApplication::applicationFilePath();
    const std::string executable = QFileInfo(modulePath).completeBaseName().toStdString();
    if (!executable.empty()) {
        SetProgramName(executable);
    }
    SetProgramDirectory(ProgramDirectoryFrom(
        StoredProgramFolder(), QDir::toNativeSeparators(modulePath).toStdString(), ProgramName()));
    // The help pages stand in for the compiled help file; the contents page's
    // base name, like the help file's, names the per-user settings branch.
    SetHelpFile(ProgramDirectory() + "help" + QDir::separator().toLatin1() + "Brevol.html");
}

frmBrevol* StartWorkbench()
{
    InstallUiHooks();
    auto* splash = new frmSplash;
    splash->show();
    QCoreApplication::processEvents();

    SetProgramFacts();

    auto* frame = new frmBrevol;
    frame->show();
    splash->raise();
    return frame;
}

} // namespace brevol
