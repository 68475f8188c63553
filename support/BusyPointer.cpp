/*
 * Shows the busy pointer while at least one guard lives, counting nested guards in a shared depth.
 */
#include "support/BusyPointer.h"

#include "support/UiHooks.h"

namespace brevol {

namespace {
int g_depth = 0;
}

BusyPointer::BusyPointer()
{
    if (g_depth++ == 0) {
        ShowBusyPointer(true);
    }
}

BusyPointer::~BusyPointer()
{
    if (--g_depth == 0) {
        ShowBusyPointer(false);
    }
}

} // namespace brevol
