#pragma once

#include <QString>
#include <functional>

namespace brevol {

// Starts another workbench (program directory + program name) with one
// argument or none, detached, so a second project gets a window of its own.
// The new instance ignores its argument. False when it could not be started.
bool StartSecondInstance(const QString& argument = QString());

// Test seam: receives the program path and argument instead of starting it.
void SetSecondInstanceStarter(
    std::function<bool(const QString& program, const QString& argument)> starter);

} // namespace brevol
