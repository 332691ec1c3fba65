#pragma once
// The virtual screen's pixels and input. The visible top-level windows of this process are
// composed over a desktop picture, bottom of the z-order first, as the window manager of a
// layered desktop shows them: a form's window region clips it, pixels of its transparent key
// colour are left out, and its alpha value blends it over what lies below. Windows of other
// programs have no pixels here (each program paints its own windows).
//
// Injected input (the SendInput of the system) goes to the window under the pointer as the
// system finds it: key-coloured pixels, pixels outside a window region, and windows with
// WS_EX_TRANSPARENT let the mouse through; a window keeps the mouse from a press to its release.
// Keys go to the foreground window.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/win/windows.h"

namespace platform::gdiplus {
class Bitmap;
}

namespace vcl {

// The picture under all windows, stretched to the screen; null for a plain desktop of the
// system colour clBackground.
void SetDesktopPicture(const platform::gdiplus::Bitmap* picture);

// The screen's pixels in a rectangle (screen coordinates; parts beyond the screen stay the
// desktop colour), 32 bpp ARGB, opaque. Without includeLayered, layered windows (alpha or
// colour key) are left out, as a screen copy without CAPTUREBLT leaves them.
platform::gdiplus::Bitmap CaptureScreen(int left, int top, int width, int height, bool includeLayered = true);
// The whole screen.
platform::gdiplus::Bitmap CaptureScreen(bool includeLayered = true);

// The topmost window taking the mouse at a screen point (see above); 0 when none.
platform::win::HWND WindowFromScreenPoint(int x, int y);

// Mouse input at a screen point; the pointer moves there first.
void SendMouseMove(int x, int y, TShiftState shift = {});
void SendMouseDown(TMouseButton button, int x, int y, TShiftState shift = {});
void SendMouseUp(TMouseButton button, int x, int y, TShiftState shift = {});
// A press and release at the point.
void SendMouseClick(TMouseButton button, int x, int y, TShiftState shift = {});
// Press, release, then the second press (with ssDouble and the double click) and release.
void SendMouseDoubleClick(int x, int y, TShiftState shift = {});
// A press at the first point, moves through the points, the release at the last.
void SendMouseDrag(TMouseButton button, const std::vector<std::pair<int, int>>& points, TShiftState shift = {});

// Keyboard input to the foreground window's form: key down, the character it types (when
// given), key up.
void SendKeyDown(std::uint16_t key, TShiftState shift = {});
void SendKeyUp(std::uint16_t key, TShiftState shift = {});
void SendChar(char16_t ch);
void SendKey(std::uint16_t key, TShiftState shift = {}, char16_t ch = 0);
// Types a text character by character (each with its key down and up).
void SendText(const std::string& utf8);

}  // namespace vcl
