#pragma once

#include "windows/common/Desktop.h"

#include <QString>

namespace brevol {

// Starts another workbench (program directory + program name) through the
// desktop with one argument or none, so a second project gets a window of
// its own. The new instance ignores its argument. False when it could not be
// started.
bool StartSecondInstance(Desktop& desktop, const QString& argument = QString());

} // namespace brevol
