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
// Keys go to the foreground window. A window of this process is reached through its form's
// events; a window without a form here (another program's, or a bare window) gets the input as
// the window messages Windows would post to it (WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, ... with
// client coordinates), through platform/win.
//
// On a display (display.h) the screen is the real one: captures read its pixels, with every
// program's windows, and injected input goes through the display's server to whichever
// program's window is there (input with extra information excepted: no server carries it).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/controls.h"
#include "platform/win/touch.h"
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

// Mouse input at a screen point; the pointer moves there first. The extra information is what
// GetMessageExtraInfo answers while the input is handled (a board pen's driver passes its pen
// number 1 to 10; touch promoted to mouse input carries win::kTouchMouseSignature).
void SendMouseMove(int x, int y, TShiftState shift = {}, platform::win::LPARAM extraInfo = 0);
void SendMouseDown(TMouseButton button, int x, int y, TShiftState shift = {}, platform::win::LPARAM extraInfo = 0);
void SendMouseUp(TMouseButton button, int x, int y, TShiftState shift = {}, platform::win::LPARAM extraInfo = 0);
// A press and release at the point.
void SendMouseClick(TMouseButton button, int x, int y, TShiftState shift = {}, platform::win::LPARAM extraInfo = 0);
// Press, release, then the second press (with ssDouble and the double click) and release.
void SendMouseDoubleClick(int x, int y, TShiftState shift = {});
// A press at the first point, moves through the points, the release at the last.
void SendMouseDrag(TMouseButton button, const std::vector<std::pair<int, int>>& points, TShiftState shift = {},
                   platform::win::LPARAM extraInfo = 0);
// A turn of the wheel (WHEEL_DELTA, 120, a notch away from the person) at the point.
void SendMouseWheel(int delta, int x, int y, TShiftState shift = {});

// One contact of a touch frame: its id (the same from its down to its up), its screen point and
// what it did (win::TOUCHEVENTF_DOWN, _MOVE or _UP, with _PRIMARY for the first finger down).
struct TouchContact {
  std::uint32_t id = 0;
  int x = 0, y = 0;
  std::uint32_t flags = 0;
};
// A frame of touch input. The window registered for touch (win::RegisterTouchWindow) under the
// first contact, a form or a windowed control on it, gets WM_TOUCH posted with one record per
// contact: points in hundredths of physical pixels, the screen point times s / 100 when the
// display scale s (win::LogPixelsScale) is above 125, as a program unaware of DPI sees them.
// The primary contact also comes as mouse input marked with win::kTouchMouseSignature, after
// the touch message was handled (at once when no registered window is under it).
void SendTouch(const std::vector<TouchContact>& contacts);
// A gesture at its location (screen coordinates): WM_GESTURE posted to the registered window
// under it.
void SendGesture(const platform::win::GESTUREINFO& gesture);

// The one road of mouse input into a window, once the window is found: by the Send* functions
// above, or by the X server for input on the display. It keeps the capture from a press to its
// release, activates the window on a press, and hands the form client coordinates; a window
// without a form here gets the window messages posted (no double click message). Screen
// coordinates; the pointer is not moved, and nothing is recorded as injected input.
void DeliverMouseDown(platform::win::HWND window, TMouseButton button, int x, int y, TShiftState shift);
void DeliverMouseMove(platform::win::HWND window, int x, int y, TShiftState shift);
void DeliverMouseUp(platform::win::HWND window, TMouseButton button, int x, int y, TShiftState shift);
void DeliverDoubleClick(platform::win::HWND window, TMouseButton button, int x, int y, TShiftState shift);
void DeliverMouseWheel(platform::win::HWND window, int delta, int x, int y, TShiftState shift);

// Keyboard input to the foreground window's form: key down, the character it types (when
// given), key up.
void SendKeyDown(std::uint16_t key, TShiftState shift = {});
void SendKeyUp(std::uint16_t key, TShiftState shift = {});
void SendChar(char16_t ch);
void SendKey(std::uint16_t key, TShiftState shift = {}, char16_t ch = 0);
// Types a text character by character (each with its key down and up).
void SendText(const std::string& utf8);
// The input method finishing a text (UTF-8): it becomes the result string of the input context
// (platform/win/ime.h) of the control that has the keyboard (the foreground form's active
// control, else the form), which gets WM_IME_COMPOSITION (wParam the last UTF-16 unit, lParam
// GCS_RESULTSTR) and can read it; the result is cleared afterwards. A foreground window without
// a form here gets the message posted, its result kept until the next one.
void SendImeResult(const std::string& utf8);
// The one road of keyboard input, by the Send* functions above or by the X server: to the
// foreground window's form, or posted to a foreground window without a form here. Nothing is
// recorded as injected input.
void DeliverKeyDown(std::uint16_t key, TShiftState shift);
void DeliverKeyUp(std::uint16_t key, TShiftState shift);
void DeliverChar(char16_t ch);
// The system's per-key down state: whether the virtual key is held now, as the keys of the
// road above left it (a key down holds it until its key up). Code that reads "the keyboard
// state, not the mouse record" asks here; tests hold Shift with SendKeyDown(VK_SHIFT). Any
// thread; keys above 255 are never down.
bool IsKeyDown(std::uint16_t key);

// The mouse input of SendInput and mouse_event: flags, a move, a wheel delta.
constexpr unsigned MOUSEEVENTF_MOVE = 0x0001, MOUSEEVENTF_LEFTDOWN = 0x0002, MOUSEEVENTF_LEFTUP = 0x0004,
                   MOUSEEVENTF_RIGHTDOWN = 0x0008, MOUSEEVENTF_RIGHTUP = 0x0010, MOUSEEVENTF_MIDDLEDOWN = 0x0020,
                   MOUSEEVENTF_MIDDLEUP = 0x0040, MOUSEEVENTF_WHEEL = 0x0800, MOUSEEVENTF_ABSOLUTE = 0x8000;
// One mouse input: first the move (with MOUSEEVENTF_ABSOLUTE, dx and dy run 0..65535 across
// the screen and map to the pixel round(d * (size - 1) / 65535); without it they are pixels
// relative to the pointer), then the buttons in the order of their flags at the pointer, then
// the wheel with `data` as its delta.
void SendMouseInput(unsigned flags, int dx, int dy, int data = 0);

// The window messages of input delivered to windows without a form here.
using platform::win::WM_CHAR;
using platform::win::WM_KEYDOWN;
using platform::win::WM_KEYUP;
using platform::win::WM_LBUTTONDBLCLK;
using platform::win::WM_LBUTTONDOWN;
using platform::win::WM_LBUTTONUP;
using platform::win::WM_MBUTTONDOWN;
using platform::win::WM_MBUTTONUP;
using platform::win::WM_MOUSEMOVE;
using platform::win::WM_MOUSEWHEEL;
using platform::win::WM_RBUTTONDOWN;
using platform::win::WM_RBUTTONUP;
using platform::win::WM_SYSKEYDOWN;
using platform::win::WM_SYSKEYUP;

// Injected input as it was delivered, for tests to read (the low-level view of the input).
struct InjectedInput {
  enum Kind { KeyDown, KeyUp, Char, MouseMove, MouseDown, MouseUp, MouseWheel } kind = KeyDown;
  std::uint16_t key = 0;         // KeyDown/KeyUp: the virtual key; Char: the UTF-16 unit
  TMouseButton button = mbLeft;  // MouseDown/MouseUp
  int x = 0, y = 0;              // mouse input: the pointer's screen point
  int delta = 0;                 // MouseWheel
  platform::win::HWND window = 0;  // the window that got it; 0 when none
  platform::win::LPARAM extraInfo = 0;  // mouse input: its extra information
  bool operator==(const InjectedInput&) const = default;
};
// Observes every injected input while it lives (one at a time; any thread may inject).
class InjectedInputRecorder {
 public:
  InjectedInputRecorder();
  ~InjectedInputRecorder();
  InjectedInputRecorder(const InjectedInputRecorder&) = delete;
  InjectedInputRecorder& operator=(const InjectedInputRecorder&) = delete;
  std::vector<InjectedInput> Inputs() const;
  void Clear();
  // The inputs as words: "v17" key down, "^17" key up, "'c" a character, "move 3,4",
  // "down L 3,4", "up R 3,4", "wheel 0" (buttons L, R, M), separated by blanks.
  std::string Describe() const;
};

}  // namespace vcl
