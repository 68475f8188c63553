// brevol: the windowed workbench.

#include "windows/common/InstanceSlot.h"
#include "windows/common/SystemServices.h"
#include "windows/frame/MainBas.h"
#include "windows/frame/frmBrevol.h"

#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt aborts with a terse platform error when there is no display; say what
// is wrong and how to get a display instead.
bool HaveDisplay(int argc, char** argv)
{
#if defined(__unix__) && !defined(__APPLE__)
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) {
            return true;
        }
    }
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (!HaveDisplay(argc, argv)) {
        std::fputs("brevol: no graphical display is available (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\n"
                   "The workbench is a windowed program. On a machine without a desktop, run it "
                   "on a virtual display:\n"
                   "    xvfb-run -a bash scripts/run.sh\n"
                   "or start one yourself:\n"
                   "    Xvfb :99 -screen 0 1280x800x24 &  DISPLAY=:99 build/bin/brevol\n",
                   stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brevol"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QApplication::setOrganizationName(QStringLiteral("Halvard Systems"));
    // The one place where the real message boxes, file dialogs, desktop and
    // printers are put together; every window gets them from here.
    brevol::SystemServices system;
    // A second workbench (New Project, say) opens a little aside from the
    // first, where the user sees that something happened.
    const brevol::InstanceSlot instance(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    brevol::frmBrevol* frame = brevol::StartWorkbench(system.services());
    frame->offsetAsInstance(instance.number());
    frame->startWith(QApplication::arguments().value(1));
    return QApplication::exec();
}
