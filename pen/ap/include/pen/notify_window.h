#pragma once
// The notify window of the pen libraries: a synchronous window message whose lParam points to
// the event record (in-process only), and the thread-status message registered at load.

#include <cstdint>

#include "pen/pen_event.h"

namespace quillet {

// Sends `message` to `window` and returns when the window's handler has run.
void sendPenNotify(PenNotifyWindow window, unsigned int message, int eventType, const void* record);

// Registers "ZThreadStatusNotifyMessage" (both libraries do at load) and returns its number.
unsigned int threadStatusNotifyMessage();

}  // namespace quillet
