#pragma once

#include "support/UserInterface.h"

#include <string>
#include <vector>

namespace brevol {

// Starts a program and waits for it to end, letting pending user-interface
// events run (ui.pumpEvents()) every 250 milliseconds. Direct: the
// command line is split into program and arguments like a shell splits words
// (blanks separate, quotes group, no expansions) and the program is found on
// PATH. Not direct: "/bin/sh -c" runs the command line. Same environment and
// current directory as the workbench. Returns the exit code; 0 when the
// program could not be started; 128 + the signal number when a signal ended it.
int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui);

// The words of a command line as a shell splits them: blanks and tabs
// separate, double and single quotes group and are removed, a backslash
// outside single quotes takes the next character literally.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

} // namespace brevol
