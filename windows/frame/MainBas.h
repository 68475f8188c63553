#pragma once

namespace brevol {

class frmBrevol;

// The workbench's entry procedure, once the QApplication exists: the splash
// window, the program directory and help file, then the main frame. The
// program runs on in the application's event loop.
frmBrevol* StartWorkbench();

// Works out the program directory, the executable's name and the help file
// from the running executable (the settings file's "FullPath" as fallback).
void SetProgramFacts();

} // namespace brevol
