#pragma once

#include "support/UserInterface.h"

namespace brevol {

// Shows the busy pointer of `ui` for its lifetime. Guards nest: the normal
// pointer returns when the outermost one ends.
class BusyPointer
{
public:
    explicit BusyPointer(UserInterface& ui) : m_ui(ui) { m_ui.setBusyPointer(true); }
    ~BusyPointer() { m_ui.setBusyPointer(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    UserInterface& m_ui;
};

} // namespace brevol
