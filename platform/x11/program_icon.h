#pragma once
// The program's icon on its windows (_NET_WM_ICON), as SetProgramIcon (x_display.h) chose it.

#include <xcb/xcb.h>

namespace platform::x11 {

// Puts the program's icon on the window; nothing when the program chose none.
void PutProgramIcon(xcb_connection_t* c, xcb_window_t window);

}  // namespace platform::x11
