// Handles standing for other programs' windows on the display: registry entries of this
// process marked foreign, one per window the display names, dropped when the window goes.

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/win/display.h"
#include "window_registry.h"

namespace platform::win {
namespace {

// Foreign windows are many on a busy desktop; the registry keeps room for the programs' own.
constexpr std::size_t kMaxForeignWindows = 256;

struct Known {
  std::mutex m;
  std::map<std::uint64_t, HWND> byId;
};

Known& known() {
  static auto* k = new Known();  // the display may still report at exit
  return *k;
}

void fill(detail::WindowEntry& e, const ForeignWindow& w) {
  e.flags = (e.flags & ~(detail::kVisible | detail::kMinimized)) | detail::kForeign |
            (w.visible ? detail::kVisible : 0u) | (w.minimized ? detail::kMinimized : 0u);
  e.pid = w.pid;
  e.left = w.bounds.left;
  e.top = w.bounds.top;
  e.right = w.bounds.right;
  e.bottom = w.bounds.bottom;
  detail::copyText(e.className, sizeof e.className, w.className);
  detail::copyText(e.title, sizeof e.title, w.title);
}

}  // namespace

HWND ForeignWindowSeen(const ForeignWindow& window) {
  auto& registry = detail::WindowRegistry::instance();
  Known& k = known();
  std::lock_guard g(k.m);
  if (auto it = k.byId.find(window.id); it != k.byId.end()) {
    bool updated = false;
    registry.update(it->second, [&](detail::SharedState&, detail::WindowEntry& e) {
      // A registry opened anew may have given the handle to a window of ours since.
      if (!(e.flags & detail::kForeign)) return;
      fill(e, window);
      updated = true;
    });
    if (updated) return it->second;
    k.byId.erase(it);
  }
  if (k.byId.size() >= kMaxForeignWindows) return 0;
  const HWND h = registry.add(window.className, window.title, 0);
  if (!h) return 0;
  registry.update(h, [&](detail::SharedState&, detail::WindowEntry& e) { fill(e, window); });
  k.byId[window.id] = h;
  return h;
}

namespace {

// Closes the handle standing for a window that went. Under the list's lock, taken before the
// registry's as everywhere here: no thread ever finds the id without its handle, the handle
// without its id, or a second handle for the id while the first is still open.
void goneLocked(Known& k, std::map<std::uint64_t, HWND>::iterator it) {
  // Only while the handle still stands for another program's window (see ForeignWindowSeen).
  detail::WindowRegistry::instance().removeForeign(it->second);
  k.byId.erase(it);
}

}  // namespace

void ForeignWindowGone(std::uint64_t id) {
  Known& k = known();
  std::lock_guard g(k.m);
  if (auto it = k.byId.find(id); it != k.byId.end()) goneLocked(k, it);
}

void ForeignWindowsShown(const std::vector<std::uint64_t>& shown) {
  Known& k = known();
  std::lock_guard g(k.m);
  for (auto it = k.byId.begin(); it != k.byId.end();) {
    auto next = std::next(it);
    if (std::find(shown.begin(), shown.end(), it->first) == shown.end()) goneLocked(k, it);
    it = next;
  }
}

void TopLevelWindowsStacked(const std::vector<HWND>& bottomFirst) {
  detail::WindowRegistry::instance().withLock([&](detail::SharedState& s) {
    std::uint64_t below = 0;  // the z of the last window placed
    for (HWND h : bottomFirst)
      for (detail::WindowEntry& e : s.windows)
        if (e.handle == h) {
          if (e.z <= below) e.z = ++s.zCounter;
          below = e.z;
          break;
        }
  });
}

std::vector<HWND> StackedBottomFirst(const std::vector<HWND>& windows) {
  return detail::WindowRegistry::instance().bottomFirst(windows);
}

std::optional<std::uint64_t> ForeignWindowId(HWND window) {
  Known& k = known();
  std::lock_guard g(k.m);
  for (const auto& [id, h] : k.byId)
    if (h == window) return id;
  return std::nullopt;
}

}  // namespace platform::win
