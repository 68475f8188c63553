#pragma once

#include "import/workbook/WorkbookFiles.h"
#include "project/ProcessEngineLauncher.h"
#include "support/ProgramFolder.h"
#include "windows/common/Desktop.h"
#include "windows/common/FileDialogs.h"
#include "windows/common/QtUserInterface.h"
#include "windows/common/WorkbenchServices.h"
#include "windows/print/Print.h"

namespace brevol {

// The real services of the running workbench, assembled in one place. Create
// it once the QApplication exists and keep it until the event loop has
// ended (app/workbench/main.cpp).
class SystemServices
{
public:
    SystemServices();
    SystemServices(const SystemServices&) = delete;
    SystemServices& operator=(const SystemServices&) = delete;

    WorkbenchServices& services() { return m_services; }

private:
    QtUserInterface m_ui;
    QtFileDialogRunner m_fileDialogs;
    SystemDesktop m_desktop;
    SystemPrinters m_printers;
    WorkbookFiles m_workbooks;
    ProcessEngineLauncher m_engine;
    ProgramFolder m_program;
    WorkbenchServices m_services;
};

} // namespace brevol
