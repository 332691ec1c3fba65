#include "platform/win/touch.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <variant>

#include "message_queue.h"
#include "platform/registry.h"

namespace platform::win {

namespace {

// thread_local: each thread handles its own windows' messages.
thread_local LPARAM tlsExtraInfo = 0;

// Handles of this process: touch records or a gesture, until closed.
struct HandleTable {
  std::mutex m;
  LPARAM next = 1;
  std::map<LPARAM, std::variant<std::vector<TOUCHINPUT>, GESTUREINFO>> open;
  std::map<HWND, std::vector<GESTURECONFIG>> gestureConfigs;
};

HandleTable& handles() {
  static HandleTable table;
  return table;
}

template <class T>
std::optional<T> lookup(LPARAM handle) {
  HandleTable& t = handles();
  std::lock_guard g(t.m);
  auto it = t.open.find(handle);
  if (it == t.open.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
  return std::get<T>(it->second);
}

template <class T>
bool close(LPARAM handle) {
  HandleTable& t = handles();
  std::lock_guard g(t.m);
  auto it = t.open.find(handle);
  if (it == t.open.end() || !std::holds_alternative<T>(it->second)) return false;
  t.open.erase(it);
  return true;
}

template <class T>
LPARAM openHandle(T value) {
  HandleTable& t = handles();
  std::lock_guard g(t.m);
  const LPARAM h = t.next++;
  t.open.emplace(h, std::move(value));
  return h;
}

// Posts the message carrying a handle; whatever happens to the message, the handle is closed
// after it.
template <class T>
bool postWithHandle(HWND window, UINT msg, WPARAM wParam, T value, std::function<void()> then = {}) {
  auto queue = detail::ownerQueue(window);
  if (!queue) return false;
  const LPARAM h = openHandle(std::move(value));
  detail::QueuedMessage m{window, msg, wParam, h, {}};
  m.afterPosted = [h, then = std::move(then)] {
    close<T>(h);
    if (then) then();
  };
  if (queue->post(std::move(m))) return true;
  close<T>(h);
  return false;
}

}  // namespace

LPARAM GetMessageExtraInfo() { return tlsExtraInfo; }

ScopedMessageExtraInfo::ScopedMessageExtraInfo(LPARAM extraInfo) : saved_(tlsExtraInfo) { tlsExtraInfo = extraInfo; }

ScopedMessageExtraInfo::~ScopedMessageExtraInfo() { tlsExtraInfo = saved_; }

bool GetTouchInputInfo(HTOUCHINPUT handle, unsigned count, TOUCHINPUT* inputs, int size) {
  if (count == 0 || !inputs || size != static_cast<int>(sizeof(TOUCHINPUT))) return false;
  const auto records = lookup<std::vector<TOUCHINPUT>>(handle);
  if (!records || count > records->size()) return false;
  std::memcpy(inputs, records->data(), count * sizeof(TOUCHINPUT));
  return true;
}

bool CloseTouchInputHandle(HTOUCHINPUT handle) { return close<std::vector<TOUCHINPUT>>(handle); }

bool GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info) {
  if (!info || info->cbSize != sizeof(GESTUREINFO)) return false;
  const auto gesture = lookup<GESTUREINFO>(handle);
  if (!gesture) return false;
  *info = *gesture;
  return true;
}

bool CloseGestureInfoHandle(HGESTUREINFO handle) { return close<GESTUREINFO>(handle); }

bool SetGestureConfig(HWND window, std::uint32_t, unsigned count, const GESTURECONFIG* configs, unsigned size) {
  if (!configs || size != sizeof(GESTURECONFIG) || !IsWindow(window)) return false;
  HandleTable& t = handles();
  std::lock_guard g(t.m);
  t.gestureConfigs[window].assign(configs, configs + count);
  return true;
}

std::vector<GESTURECONFIG> GestureConfigOf(HWND window) {
  HandleTable& t = handles();
  std::lock_guard g(t.m);
  auto it = t.gestureConfigs.find(window);
  return it == t.gestureConfigs.end() ? std::vector<GESTURECONFIG>{} : it->second;
}

bool PostTouchInput(HWND window, const std::vector<TOUCHINPUT>& inputs, std::function<void()> then) {
  if (inputs.empty() || inputs.size() > 0xFFFF) return false;
  return postWithHandle(window, WM_TOUCH, static_cast<WPARAM>(inputs.size()), inputs, std::move(then));
}

bool PostGesture(HWND window, const GESTUREINFO& gesture) {
  return postWithHandle(window, WM_GESTURE, gesture.dwID, gesture);
}

int OpenTouchHandleCount() {
  HandleTable& t = handles();
  std::lock_guard g(t.m);
  return static_cast<int>(t.open.size());
}

namespace {

std::optional<std::int32_t> readLogPixels() {
  Registry reg(RegRoot::CurrentUser);
  if (!reg.openKeyReadOnly("\\Control Panel\\Desktop")) return std::nullopt;
  return reg.readInteger("LogPixels");
}

}  // namespace

int LogPixelsScale() {
  switch (readLogPixels().value_or(0)) {
    case 120: return 125;
    case 144: return 150;
    case 192: return 200;
    default: return 100;
  }
}

int LogPixelsPerInch() {
  const auto value = readLogPixels();
  return value && *value > 0 && *value <= 100000 ? static_cast<int>(*value) : 96;
}

}  // namespace platform::win
