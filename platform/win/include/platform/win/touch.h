#pragma once
// Touch and gesture input of a window registered for touch (windows.h RegisterTouchWindow):
// WM_TOUCH carries the number of contacts in the low word of wParam and a touch input handle
// in lParam, WM_GESTURE the gesture id in wParam and a gesture handle in lParam. The handler
// reads the records through the handle and closes it; a handle the handler leaves open is
// closed once the handler returned (or the message was dropped), so none outlives its message.
//
// Records keep the fields and meanings of the system's, in this platform's own sizes: pass
// sizeof(TOUCHINPUT) and sizeof(GESTURECONFIG) where a size is asked.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win/input.h"

namespace platform::win {

using HTOUCHINPUT = LPARAM;
using HGESTUREINFO = LPARAM;

// dwFlags of a touch record.
constexpr std::uint32_t TOUCHEVENTF_MOVE = 0x0001, TOUCHEVENTF_DOWN = 0x0002, TOUCHEVENTF_UP = 0x0004,
                        TOUCHEVENTF_INRANGE = 0x0008, TOUCHEVENTF_PRIMARY = 0x0010;
// dwMask: which optional fields hold values.
constexpr std::uint32_t TOUCHINPUTMASKF_TIMEFROMSYSTEM = 0x0001, TOUCHINPUTMASKF_EXTRAINFO = 0x0002,
                        TOUCHINPUTMASKF_CONTACTAREA = 0x0004;

struct TOUCHINPUT {
  std::int32_t x = 0, y = 0;  // hundredths of a physical screen pixel
  std::uintptr_t hSource = 0;
  std::uint32_t dwID = 0;  // the contact, the same from its down to its up
  std::uint32_t dwFlags = 0;
  std::uint32_t dwMask = 0;
  std::uint32_t dwTime = 0;  // milliseconds
  std::uintptr_t dwExtraInfo = 0;
  std::uint32_t cxContact = 0, cyContact = 0;  // hundredths of a physical pixel
};

// Gesture ids (dwID of GESTUREINFO, wParam of WM_GESTURE) and flags.
constexpr std::uint32_t GID_BEGIN = 1, GID_END = 2, GID_ZOOM = 3, GID_PAN = 4, GID_ROTATE = 5, GID_TWOFINGERTAP = 6,
                        GID_PRESSANDTAP = 7;
constexpr std::uint32_t GF_BEGIN = 0x1, GF_INERTIA = 0x2, GF_END = 0x4;

struct GESTUREINFO {
  std::uint32_t cbSize = sizeof(GESTUREINFO);
  std::uint32_t dwFlags = 0;
  std::uint32_t dwID = 0;
  HWND hwndTarget = 0;
  std::int16_t ptsLocationX = 0, ptsLocationY = 0;  // screen coordinates
  std::uint32_t dwInstanceID = 0;
  std::uint32_t dwSequenceID = 0;
  std::uint64_t ullArguments = 0;
  std::uint32_t cbExtraArgs = 0;
};

struct GESTURECONFIG {
  std::uint32_t dwID = 0;
  std::uint32_t dwWant = 0;
  std::uint32_t dwBlock = 0;
  bool operator==(const GESTURECONFIG&) const = default;
};

// Copies the first `count` records of the handle into `inputs`; false for an unknown or closed
// handle, a count of 0 or above the records it holds, or a size other than sizeof(TOUCHINPUT).
bool GetTouchInputInfo(HTOUCHINPUT handle, unsigned count, TOUCHINPUT* inputs, int size);
// False for an unknown or already closed handle.
bool CloseTouchInputHandle(HTOUCHINPUT handle);
// The gesture of the handle; false for an unknown handle or a cbSize other than
// sizeof(GESTUREINFO).
bool GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info);
bool CloseGestureInfoHandle(HGESTUREINFO handle);
// Records the window's gesture configuration (GestureConfigOf reads it back); false for a
// window that does not exist, a null array or a size other than sizeof(GESTURECONFIG).
bool SetGestureConfig(HWND window, std::uint32_t reserved, unsigned count, const GESTURECONFIG* configs, unsigned size);
std::vector<GESTURECONFIG> GestureConfigOf(HWND window);

// Posts WM_TOUCH with the records to the window (a window of this process); the handle is
// closed after the handler (see the top), then `then` runs (as the system sends the mouse input
// promoted from a touch after the touch message). False when the window does not exist here or
// there are no records; `then` is not run then.
bool PostTouchInput(HWND window, const std::vector<TOUCHINPUT>& inputs, std::function<void()> then = {});
// Posts WM_GESTURE with the gesture to the window, its handle closed after the handler.
bool PostGesture(HWND window, const GESTUREINFO& gesture);
// Touch input and gesture handles not yet closed in this process (tests check for leaks).
int OpenTouchHandleCount();

// The display scale in percent that programs unaware of DPI are virtualised to, by the user's
// "LogPixels" (HKEY_CURRENT_USER "Control Panel\Desktop"): 120 gives 125, 144 gives 150, 192
// gives 200; any other value, or none, 100. Read at every call.
int LogPixelsScale();
// The screen's pixels per inch (GetDeviceCaps LOGPIXELSX): the user's "LogPixels", 96 when it
// is absent or not positive. Read at every call.
int LogPixelsPerInch();

}  // namespace platform::win
