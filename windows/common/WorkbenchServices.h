#pragma once

#include "project/EngineLauncher.h"
#include "support/ProgramFolder.h"
#include "support/UserInterface.h"

namespace brevol {

class Desktop;
class FileDialogRunner;
class Printers;
class WorkbookReader;

// What the windows use from outside themselves. The program assembles the
// real ones once at start-up (SystemServices, in app/workbench/main.cpp) and
// hands them to the main frame, which hands them to every window it opens;
// window tests assemble fakes instead (test::FakeWorkbench). A window keeps
// the reference and passes on only the part a function needs.
struct WorkbenchServices
{
    UserInterface& ui;             // message boxes, event pump, busy pointer
    FileDialogRunner& fileDialogs; // open and save dialogs
    Desktop& desktop;              // documents, web pages, PDF viewer, second instance
    Printers& printers;            // the program's current printer
    WorkbookReader& workbooks;     // lists and reads the worksheets of workbooks
    EngineLauncher& engine;        // starts the statistical engine and waits for it
    const ProgramFolder& program;  // the engine's folder, the help file, the program's name
};

} // namespace brevol
