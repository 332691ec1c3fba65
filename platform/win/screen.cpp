#include "platform/win/screen.h"

#include <algorithm>

#include "window_registry.h"

namespace platform::win {

using detail::SharedState;
using detail::WindowRegistry;

int GetScreenWidth() {
  int w = 0;
  WindowRegistry::instance().withLock([&](SharedState& s) { w = s.screenWidth; });
  return w;
}

int GetScreenHeight() {
  int h = 0;
  WindowRegistry::instance().withLock([&](SharedState& s) { h = s.screenHeight; });
  return h;
}

Rect GetScreenRect() { return Rect{0, 0, GetScreenWidth(), GetScreenHeight()}; }

Rect GetWorkArea() {
  Rect r = GetScreenRect();
  if (!(GetAppBarState() & ABS_AUTOHIDE)) r.bottom = std::max(r.top, r.bottom - kTaskbarHeight);
  return r;
}

std::optional<Rect> GetMonitorRectOfWindow(HWND window) {
  if (!IsWindow(window)) return std::nullopt;
  return GetScreenRect();  // one monitor: it is the nearest to every window
}

Point GetCursorPos() {
  Point p;
  WindowRegistry::instance().withLock([&](SharedState& s) { p = {s.cursorX, s.cursorY}; });
  return p;
}

void SetCursorPos(int x, int y) {
  WindowRegistry::instance().withLock([&](SharedState& s) {
    s.cursorX = std::clamp(x, 0, std::max(0, s.screenWidth - 1));
    s.cursorY = std::clamp(y, 0, std::max(0, s.screenHeight - 1));
  });
}

HWND WindowFromPoint(Point p) {
  for (const auto& w : WindowRegistry::instance().topLevel()) {
    if (!(w.flags & detail::kVisible) || (w.flags & detail::kMinimized)) continue;
    if (Rect{w.left, w.top, w.right, w.bottom}.contains(p.x, p.y)) return w.handle;
  }
  return 0;
}

std::uint32_t GetAppBarState() {
  std::uint32_t state = 0;
  WindowRegistry::instance().withLock([&](SharedState& s) { state = s.appBarState; });
  return state;
}

void SetAppBarState(std::uint32_t state) {
  WindowRegistry::instance().withLock([&](SharedState& s) { s.appBarState = state & (ABS_AUTOHIDE | ABS_ALWAYSONTOP); });
}

}  // namespace platform::win
