#pragma once

namespace brevol {

class frmBrevol;
struct WorkbenchServices;

// The workbench's entry procedure, once the QApplication and the services
// exist: the splash window, the program directory and help file, then the
// main frame, which hands `services` to every window. The program runs on in
// the application's event loop.
frmBrevol* StartWorkbench(WorkbenchServices& services);

// Works out the program directory, the executable's name and the help file
// from the running executable (the settings file's "FullPath" as fallback).
void SetProgramFacts();

} // namespace brevol
