#pragma once

namespace brevol {

class frmBrevol;
struct WorkbenchServices;

// The workbench's entry procedure, once the QApplication and the services
// exist: the splash window, the settings store named after the services'
// program folder, then the main frame, which hands `services` to every
// window. The program runs on in the application's event loop.
frmBrevol* StartWorkbench(WorkbenchServices& services);

} // namespace brevol
