/*
 * Registers Qt-backed functions with the core's global hooks; the prompt is a function-local
 * static, so the pointer given to SetDefaultPrompt stays valid until the program ends.
 */
#include "windows/common/QtUiHooks.h"

#include "support/UiHooks.h"
#include "windows/common/FormManipulation.h"
#include "windows/common/MessageBoxes.h"

#include <QApplication>
#include <QCursor>

namespace brevol {

void InstallUiHooks()
{
    static MessageBoxPrompt prompt;
    SetDefaultPrompt(&prompt);
    SetScreenSizeFunction(&PrimaryScreenTwips);
    SetEventPump([] { QCoreApplication::processEvents(); });
    // Each true pushes a wait cursor and each false pops one, so calls must come in pairs.
    SetBusyPointerFunction([](bool busy) {
        if (busy) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        } else {
            QApplication::restoreOverrideCursor();
        }
    });
}

} // namespace brevol
