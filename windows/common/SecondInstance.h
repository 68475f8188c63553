#pragma once

#include "windows/common/WorkbenchServices.h"

#include <QString>

namespace brevol {

// Starts another workbench (the services' program folder + the program's
// name) through their desktop with one argument, so a second project gets a
// window of its own. False when it could not be started.
bool StartSecondInstance(WorkbenchServices& services, const QString& argument);

// The arguments a workbench starts another with: New Project's, which the
// new one reads to open with an empty project (frmBrevol::startWith), and
// Open's, which it ignores, as it ignores Import's "/i".
inline const QString kNewProjectArgument = QStringLiteral("/n");
inline const QString kOpenArgument = QStringLiteral("/o");

} // namespace brevol
