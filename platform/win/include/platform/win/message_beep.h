#pragma once
// MessageBeep: the system sound of a message-box type (MB_OK, MB_ICON*, or 0xFFFFFFFF for the
// simple beep). On a display (platform/win/display.h) the display rings its bell; without one
// nothing is heard. Tests watch the beeps through a sink instead.

#include <functional>

#include "platform/win/windows.h"

namespace platform::win {

// Always true, as on Windows when a sound device exists.
bool MessageBeep(UINT type);
// Replaces the sound with a call of `sink` (an empty function restores the sound). Any thread.
void setMessageBeepSink(std::function<void(UINT type)> sink);

}  // namespace platform::win
