/*
 * Builds the program's path from its folder and executable name, adding ".EXE" on Windows and
 * nothing elsewhere, and has the desktop service start it with a single argument.
 */
#include "windows/common/SecondInstance.h"

#include "windows/common/CoreText.h"
#include "windows/common/Desktop.h"

namespace brevol {

bool StartSecondInstance(WorkbenchServices& services, const QString& argument)
{
#ifdef _WIN32
    const QString program =
        ToQString(services.program.directory + services.program.executable + ".EXE");
#else
    const QString program = ToQString(services.program.directory + services.program.executable);
#endif
    return services.desktop.startInstance(program, argument);
}

} // namespace brevol
