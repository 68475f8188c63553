#pragma once

#include "windows/common/Desktop.h"

#include <QString>

namespace brevol {

// Starts another workbench (program directory + program name) through the
// desktop with one argument, so a second project gets a window of its own.
// False when it could not be started.
bool StartSecondInstance(Desktop& desktop, const QString& argument);

// The arguments a workbench starts another with: New Project's, which the
// new one reads to open with an empty project (frmBrevol::startWith), and
// Open's, which it ignores, as it ignores Import's "/i".
inline const QString kNewProjectArgument = QStringLiteral("/n");
inline const QString kOpenArgument = QStringLiteral("/o");

} // namespace brevol
