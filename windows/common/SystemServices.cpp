#include "windows/common/SystemServices.h"

namespace brevol {

SystemServices::SystemServices()
    : m_printers(m_ui), m_services{m_ui, m_fileDialogs, m_desktop, m_printers, m_workbooks}
{}

} // namespace brevol
