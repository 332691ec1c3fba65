#include "platform/win/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/win/display.h"
#include "window_registry.h"

namespace platform::win {

using detail::SharedState;
using detail::WindowRegistry;

namespace {

// The primary monitor as the display knows it.
std::optional<Rect> displayedPrimary() {
  if (auto display = CurrentDisplay()) {
    auto monitors = display->Monitors();
    if (!monitors.empty()) return monitors.front();
  }
  return std::nullopt;
}

}  // namespace

int GetScreenWidth() {
  if (auto primary = displayedPrimary()) return primary->width();
  int w = 0;
  WindowRegistry::instance().withLock([&](SharedState& s) { w = s.screenWidth; });
  return w;
}

int GetScreenHeight() {
  if (auto primary = displayedPrimary()) return primary->height();
  int h = 0;
  WindowRegistry::instance().withLock([&](SharedState& s) { h = s.screenHeight; });
  return h;
}

Rect GetScreenRect() { return Rect{0, 0, GetScreenWidth(), GetScreenHeight()}; }

Rect GetWorkArea() {
  if (auto display = CurrentDisplay())
    if (auto area = display->WorkArea()) return *area;
  Rect r = GetScreenRect();
  if (!(GetAppBarState() & ABS_AUTOHIDE)) r.bottom = std::max(r.top, r.bottom - kTaskbarHeight);
  return r;
}

namespace {

// "WIDTHxHEIGHT+LEFT+TOP" (or with '-' offsets); nullopt when malformed.
std::optional<Rect> parseMonitor(std::string_view entry) {
  int w = 0, h = 0, x = 0, y = 0;
  char sx = 0, sy = 0;
  std::string text(entry);
  int used = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c%d%c%d%n", &w, &h, &sx, &x, &sy, &y, &used) != 6 ||
      used != static_cast<int>(text.size()) || w <= 0 || h <= 0 || (sx != '+' && sx != '-') ||
      (sy != '+' && sy != '-') || w > 100000 || h > 100000 || x > 100000 || y > 100000)
    return std::nullopt;
  if (sx == '-') x = -x;
  if (sy == '-') y = -y;
  return Rect{x, y, x + w, y + h};
}

long long overlapArea(const Rect& a, const Rect& b) {
  long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
  long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

long long squaredGap(const Rect& a, const Rect& b) {
  long long dx = std::max({0, b.left - a.right, a.left - b.right});
  long long dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
  return dx * dx + dy * dy;
}

}  // namespace

std::vector<Rect> GetMonitors() {
  if (auto display = CurrentDisplay()) {
    auto monitors = display->Monitors();
    if (!monitors.empty()) return monitors;
  }
  std::vector<Rect> monitors{GetScreenRect()};
  const char* extra = std::getenv("CT_EXTRA_MONITORS");
  std::string_view list = extra ? extra : "";
  while (!list.empty()) {
    std::size_t end = list.find(';');
    if (auto r = parseMonitor(list.substr(0, end))) monitors.push_back(*r);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return monitors;
}

Rect GetVirtualScreenRect() {
  const std::vector<Rect> monitors = GetMonitors();
  Rect all = monitors.front();
  for (const Rect& m : monitors)
    all = {std::min(all.left, m.left), std::min(all.top, m.top), std::max(all.right, m.right),
           std::max(all.bottom, m.bottom)};
  return all;
}

Rect GetNearestMonitor(const Rect& r) {
  const std::vector<Rect> monitors = GetMonitors();
  const Rect* best = &monitors.front();
  long long bestArea = overlapArea(r, *best);
  for (const Rect& m : monitors) {
    long long a = overlapArea(r, m);
    if (a > bestArea) best = &m, bestArea = a;
  }
  if (bestArea > 0) return *best;
  if (r.width() <= 0 || r.height() <= 0)
    for (const Rect& m : monitors)
      if (m.contains(r.left, r.top)) return m;
  // An empty rectangle (a window without size) or one beside every monitor: the closest.
  long long bestGap = squaredGap(r, monitors.front());
  for (const Rect& m : monitors) {
    long long g = squaredGap(r, m);
    if (g < bestGap) best = &m, bestGap = g;
  }
  return *best;
}

std::optional<Rect> GetMonitorRectOfWindow(HWND window) {
  if (!IsWindow(window)) return std::nullopt;
  return GetNearestMonitor(GetWindowRect(window));
}

Point GetCursorPos() {
  if (auto display = CurrentDisplay())
    if (auto p = display->CursorPos()) return *p;
  Point p;
  WindowRegistry::instance().withLock([&](SharedState& s) { p = {s.cursorX, s.cursorY}; });
  return p;
}

void SetCursorPos(int x, int y) {
  // A point on the primary screen or on a further monitor stays; any other is kept inside the
  // primary screen. The monitors are read only for a point off the primary screen.
  bool placed = false;
  WindowRegistry::instance().withLock([&](SharedState& s) {
    placed = x >= 0 && y >= 0 && x < s.screenWidth && y < s.screenHeight;
    if (placed) s.cursorX = x, s.cursorY = y;
  });
  if (!placed) {
    bool onMonitor = false;
    for (const Rect& m : GetMonitors()) onMonitor = onMonitor || m.contains(x, y);
    WindowRegistry::instance().withLock([&](SharedState& s) {
      s.cursorX = onMonitor ? x : std::clamp(x, 0, std::max(0, s.screenWidth - 1));
      s.cursorY = onMonitor ? y : std::clamp(y, 0, std::max(0, s.screenHeight - 1));
    });
  }
  if (auto display = CurrentDisplay()) display->MoveCursor({x, y});
}

HWND WindowFromPoint(Point p) {
  if (auto display = CurrentDisplay())
    if (auto w = display->WindowAt(p)) return *w;
  for (const auto& w : WindowRegistry::instance().topLevel()) {
    if (!(w.flags & detail::kVisible) || (w.flags & detail::kMinimized)) continue;
    if (Rect{w.left, w.top, w.right, w.bottom}.contains(p.x, p.y)) return w.handle;
  }
  return 0;
}

std::vector<ShownWindow> ShownWindowsAt(Point p) {
  // Other programs' windows on a display are looked up first, as EnumWindows does.
  if (auto display = CurrentDisplay()) display->FindForeignWindows();
  // A minimized window keeps its old rectangle but shows nothing there.
  return WindowRegistry::instance().shownAt(p);
}

HWND ChildWindowFromPoint(HWND window, Point p) {
  for (bool deeper = window != 0; deeper;) {
    deeper = false;
    std::uint64_t bestZ = 0;
    HWND best = 0;
    WindowRegistry::instance().withLock([&](SharedState& s) {
      for (const auto& w : s.windows)
        if (w.handle && w.parent == window && (w.flags & detail::kVisible) &&
            Rect{w.left, w.top, w.right, w.bottom}.contains(p.x, p.y) && (!best || w.z > bestZ)) {
          best = w.handle;
          bestZ = w.z;
        }
    });
    if (best) {
      window = best;
      deeper = true;
    }
  }
  return window;
}

bool ScreenToClient(HWND window, Point& p) {
  if (!IsWindow(window)) return false;
  const Rect r = GetWindowRect(window);
  p.x -= r.left;
  p.y -= r.top;
  return true;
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
