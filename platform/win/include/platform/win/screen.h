#pragma once
// Geometry of the virtual screen all programs of the user share: one primary monitor, the
// work area beside the taskbar, the mouse pointer, the window under a point, and the taskbar's
// state. The size comes from $CT_SCREEN_SIZE ("1920x1080", the default) the first time any
// program of the user opens the window registry.

#include <cstdint>
#include <optional>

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
// MonitorFromWindow with "nearest": the bounds of the monitor nearest the window; nullopt for
// a window that does not exist.
std::optional<Rect> GetMonitorRectOfWindow(HWND window);

Point GetCursorPos();
// Moves the pointer, kept inside the screen.
void SetCursorPos(int x, int y);

// Topmost visible top-level window containing the point; 0 when none.
HWND WindowFromPoint(Point p);

// The taskbar's state word (SHAppBarMessage ABM_GETSTATE / ABM_SETSTATE): ABS_AUTOHIDE 1,
// ABS_ALWAYSONTOP 2. Starts as ABS_ALWAYSONTOP.
constexpr std::uint32_t ABS_AUTOHIDE = 1, ABS_ALWAYSONTOP = 2;
std::uint32_t GetAppBarState();
void SetAppBarState(std::uint32_t state);

}  // namespace platform::win
