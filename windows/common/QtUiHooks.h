#pragma once

namespace brevol {

// Connects the core's user-interface hooks to Qt: the screen size for
// clamping remembered positions, the event pump for long waits, the busy
// pointer, and message boxes as the default prompt. Call once after the
// QApplication exists.
void InstallUiHooks();

} // namespace brevol
