#pragma once

#include "support/UserInterface.h"

#include <chrono>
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

// A request to end the program that RunAndWait waits for, made while it waits
// (by whatever the event pump runs: a window's close box, an interrupt).
class StopRequest
{
public:
    void request() { m_requested = true; }
    bool requested() const { return m_requested; }

private:
    bool m_requested = false;
};

// As above, and the program can be stopped: once `stop` is requested, the
// program and every process it started are asked to end (SIGTERM to its own
// process group), and those still running when it has ended or `grace` has
// passed are killed (SIGKILL); on Windows the whole job is ended at once.
// The wait goes on until the program has ended; its exit code is returned
// (128 + the signal number for a signal).
int RunAndWait(const std::string& commandLine, bool direct, UserInterface& ui,
               const StopRequest& stop, std::chrono::milliseconds grace);

// The words of a command line as a shell splits them: blanks and tabs
// separate, double and single quotes group and are removed, a backslash
// outside single quotes takes the next character literally.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// A word as it goes into a command line so that the program gets it back
// unchanged: as it is when nothing in it needs quoting, else quoted (single
// quotes as SplitCommandLine reads them; double quotes on Windows).
std::string QuoteCommandWord(const std::string& word);

} // namespace brevol
