#pragma once
// Geometry of the virtual screen all programs of the user share: one primary monitor, the
// work area beside the taskbar, the mouse pointer, the window under a point, and the taskbar's
// state. The size comes from $CT_SCREEN_SIZE ("1920x1080", the default) the first time any
// program of the user opens the window registry.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/win/windows.h"

namespace platform::win {

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Height of the taskbar strip along the bottom edge while it is not hidden automatically.
constexpr int kTaskbarHeight = 40;

// GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN).
int GetScreenWidth();
int GetScreenHeight();
// The primary monitor's bounds.
Rect GetScreenRect();
// SystemParametersInfo(SPI_GETWORKAREA): the screen less the taskbar strip, or the whole screen
// while the taskbar hides itself.
Rect GetWorkArea();
// The monitors, the primary one first (at 0,0 with the screen's size). Further monitors, for
// multi-monitor behaviour in tests and demos, come from $CT_EXTRA_MONITORS: entries
// "WIDTHxHEIGHT+LEFT+TOP" (offsets may be negative: "1280x1024-1280+0") separated by ";";
// malformed entries are skipped.
std::vector<Rect> GetMonitors();
// SM_XVIRTUALSCREEN .. SM_CYVIRTUALSCREEN: the smallest rectangle holding every monitor.
Rect GetVirtualScreenRect();
// MonitorFromRect with "nearest": the monitor sharing the largest area with the rectangle, else
// the one closest to it (the primary one on ties).
Rect GetNearestMonitor(const Rect& r);
// MonitorFromWindow with "nearest": the bounds of the monitor nearest the window; nullopt for
// a window that does not exist.
std::optional<Rect> GetMonitorRectOfWindow(HWND window);

Point GetCursorPos();
// Moves the pointer, kept inside the screen (a point on any monitor stays as it is).
void SetCursorPos(int x, int y);

// Topmost visible top-level window containing the point; 0 when none.
HWND WindowFromPoint(Point p);

// A shown top-level window under a point, as the screen stacks it (its alpha: GetWindowAlpha).
struct ShownWindow {
  HWND handle = 0;
  Rect bounds;
  std::uint8_t alpha = 0;
};
// The visible top-level windows containing the point, topmost first, from one look at the
// windows of every program (EnumWindows with each window's rectangle, visibility and alpha).
std::vector<ShownWindow> ShownWindowsAt(Point p);

// The innermost shown child window of `window` under the screen point (children keep screen
// bounds here), the topmost of siblings; the window itself when no child is there.
HWND ChildWindowFromPoint(HWND window, Point p);

// Converts a screen point into the window's client coordinates. Windows here have no frame, so
// the client area is the window's rectangle, which GetWindowRect answers in screen coordinates
// for top-level and child windows alike. False, with the point unchanged, when the window does
// not exist.
bool ScreenToClient(HWND window, Point& p);

// The taskbar's state word (SHAppBarMessage ABM_GETSTATE / ABM_SETSTATE): ABS_AUTOHIDE 1,
// ABS_ALWAYSONTOP 2. Starts as ABS_ALWAYSONTOP.
constexpr std::uint32_t ABS_AUTOHIDE = 1, ABS_ALWAYSONTOP = 2;
std::uint32_t GetAppBarState();
void SetAppBarState(std::uint32_t state);

}  // namespace platform::win
