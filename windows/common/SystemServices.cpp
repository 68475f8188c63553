/*
 * Members are initialised in declaration order, so m_ui exists before m_printers takes it and
 * every service exists before m_services binds references to them.
 */
#include "windows/common/SystemServices.h"

#include "windows/common/CoreText.h"

#include <QCoreApplication>
#include <QDir>

namespace brevol {

// The program folder comes from this executable's own path, in native separators.
SystemServices::SystemServices()
    : m_printers(m_ui), m_program(ProgramFolderOf(FromQString(
                            QDir::toNativeSeparators(QCoreApplication::applicationFilePath())))),
      m_services{m_ui, m_fileDialogs, m_desktop, m_printers, m_workbooks, m_engine, m_program}
{}

} // namespace brevol
