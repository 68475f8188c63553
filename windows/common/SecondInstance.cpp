#include "windows/common/SecondInstance.h"

#include "support/ProgramInfo.h"

#include <QProcess>
#include <QStringList>
#include <utility>

namespace brevol {

namespace {
std::function<bool(const QString&, const QString&)> g_starter;
}

bool StartSecondInstance(const QString& argument)
{
#ifdef _WIN32
    const QString program = QString::fromStdString(ProgramDirectory() + ProgramName() + ".EXE");
#else
    const QString program = QString::fromStdString(ProgramDirectory() + ProgramName());
#endif
    if (g_starter) {
        return g_starter(program, argument);
    }
    QStringList arguments;
    if (!argument.isEmpty()) {
        arguments << argument;
    }
    return QProcess::startDetached(program, arguments);
}

void SetSecondInstanceStarter(std::function<bool(const QString&, const QString&)> starter)
{
    g_starter = std::move(starter);
}

} // namespace brevol
