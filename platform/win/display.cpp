#include "platform/win/display.h"

#include <mutex>
#include <utility>

#include "message_queue.h"
#include "platform/win/presenter.h"
#include "window_registry.h"

namespace platform::win {
namespace {

std::mutex displayMutex;
std::shared_ptr<Display>& installed() {
  static auto* display = new std::shared_ptr<Display>();  // threads may still ask at exit
  return *display;
}

}  // namespace

std::shared_ptr<Display> CurrentDisplay() {
  std::lock_guard g(displayMutex);
  return installed();
}

void SetDisplay(std::shared_ptr<Display> display) {
  std::shared_ptr<Display> old;
  {
    std::lock_guard g(displayMutex);
    old = std::exchange(installed(), std::move(display));
  }
  // `old` goes here, outside the lock: its end may call back into the window layer.
}

namespace {
DisplayChoice& chosen() {
  static auto* choice = new DisplayChoice();
  return *choice;
}
}  // namespace

void ChooseDisplay(DisplayChoice choice) {
  std::lock_guard g(displayMutex);
  chosen() = std::move(choice);
}

DisplayChoice ChosenDisplay() {
  std::lock_guard g(displayMutex);
  return chosen();
}

void SetWindowPresented(HWND window, bool presented) {
  detail::WindowRegistry::instance().update(window, [&](detail::SharedState&, detail::WindowEntry& e) {
    if (presented)
      e.flags |= detail::kPresented;
    else
      e.flags &= ~detail::kPresented;
  });
}

bool IsWindowPresented(HWND window) {
  auto e = detail::WindowRegistry::instance().get(window);
  return e && (e->flags & detail::kPresented);
}

void WindowChangedOnDisplay(HWND window, const DisplayedState& state) {
  bool changed = false;
  detail::WindowRegistry::instance().update(window, [&](detail::SharedState& s, detail::WindowEntry& e) {
    const std::uint32_t flags = (e.flags & ~(detail::kVisible | detail::kMinimized | detail::kMaximized)) |
                                (state.visible ? detail::kVisible : 0u) | (state.minimized ? detail::kMinimized : 0u) |
                                (state.maximized ? detail::kMaximized : 0u);
    const Rect old{e.left, e.top, e.right, e.bottom};
    changed = flags != e.flags || old != state.bounds;
    e.flags = flags;
    e.left = state.bounds.left;
    e.top = state.bounds.top;
    e.right = state.bounds.right;
    e.bottom = state.bounds.bottom;
    if (!state.visible && s.foreground == window) s.foreground = 0;
  });
  // The handler learns of it; the display already knows.
  if (changed) detail::dispatchLocal(window, WM_WINDOWPOSCHANGED, 0, 0, detail::TellDisplay::No);
}

}  // namespace platform::win
