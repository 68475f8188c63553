#include "windows/common/SecondInstance.h"

#include "support/ProgramInfo.h"
#include "windows/common/CoreText.h"

namespace brevol {

bool StartSecondInstance(Desktop& desktop, const QString& argument)
{
#ifdef _WIN32
    const QString program = ToQString(ProgramDirectory() + ProgramName() + ".EXE");
#else
    const QString program = ToQString(ProgramDirectory() + ProgramName());
#endif
    return desktop.startInstance(program, argument);
}

} // namespace brevol
