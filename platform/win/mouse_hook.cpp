#include "platform/win/mouse_hook.h"

#include "platform/debug_output.h"
#include "platform/win/display.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::win {
namespace {

// The message that carries a hook call to the installing thread's hidden window; lParam points
// at the call.
constexpr UINT kRunHookMsg = WM_USER + 1;
constexpr const char* kCarrierClass = "LowLevelMouseHookCarrier";

struct Hook {
  HHOOK id;
  LowLevelMouseProc proc;
  std::thread::id thread;
  HWND carrier;
};

struct Hooks {
  std::mutex lock;
  std::vector<Hook> list;  // oldest first
  HHOOK next = 1;
  // The display took the buttons for the hooks (or was refused) with the first hook.
  std::shared_ptr<Display> display;
  bool refused = false;
};

Hooks& hooks() {
  static Hooks h;
  return h;
}

// The hook below `id` (the next older one); nullopt when none (or `id` is not installed and
// `id` is not 0). id 0 asks for the newest.
std::optional<Hook> hookBelow(HHOOK id) {
  std::lock_guard guard(hooks().lock);
  auto& list = hooks().list;
  if (list.empty()) return std::nullopt;
  if (id == 0) return list.back();
  auto it = std::find_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; });
  if (it == list.end() || it == list.begin()) return std::nullopt;
  return *std::prev(it);
}

LRESULT runHook(const Hook& hook, int code, WPARAM msg, const MSLLHOOKSTRUCT& event) {
  if (hook.thread == std::this_thread::get_id() || !hook.carrier) return hook.proc(code, msg, event);
  std::function<LRESULT()> call = [&] { return hook.proc(code, msg, event); };
  return SendMessage(hook.carrier, kRunHookMsg, 0, reinterpret_cast<LPARAM>(&call));
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, LowLevelMouseProc proc) {
  if (idHook != WH_MOUSE_LL || !proc) return 0;
  const HWND carrier = CreateWindow(kCarrierClass, "", [](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg != kRunHookMsg) return 0;
    return (*reinterpret_cast<std::function<LRESULT()>*>(lParam))();
  });
  std::shared_ptr<Display> display = CurrentDisplay();
  bool first = false;
  HHOOK id = 0;
  {
    std::lock_guard guard(hooks().lock);
    first = hooks().list.empty();
    id = hooks().next++;
    hooks().list.push_back({id, std::move(proc), std::this_thread::get_id(), carrier});
  }
  if (first && display) {
    const bool taken = display->HookMouse(true);
    static std::atomic<bool> logged{false};
    if (!taken && !logged.exchange(true))
      debugOutput("mouse hook: the display did not take the mouse buttons; no press waits for the hooks");
    std::lock_guard guard(hooks().lock);
    hooks().display = taken ? display : nullptr;
    hooks().refused = !taken;
  }
  return id;
}

bool UnhookWindowsHookEx(HHOOK hook) {
  HWND carrier = 0;
  std::shared_ptr<Display> display;
  {
    std::lock_guard guard(hooks().lock);
    auto& list = hooks().list;
    auto it = std::find_if(list.begin(), list.end(), [hook](const Hook& h) { return h.id == hook; });
    if (it == list.end()) return false;
    carrier = it->carrier;
    list.erase(it);
    if (list.empty()) {
      display = std::exchange(hooks().display, nullptr);
      hooks().refused = false;
    }
  }
  if (display) display->HookMouse(false);
  if (carrier) DestroyWindow(carrier);
  return true;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM msg, const MSLLHOOKSTRUCT& event) {
  const auto below = hookBelow(hook);
  return below ? runHook(*below, code, msg, event) : 0;
}

bool RunLowLevelMouseHooks(UINT msg, const MSLLHOOKSTRUCT& event) {
  const auto newest = hookBelow(0);
  return newest && runHook(*newest, HC_ACTION, msg, event) != 0;
}

bool LowLevelMouseHookRefused() {
  std::lock_guard guard(hooks().lock);
  return hooks().refused;
}

bool LowLevelMouseHookInstalled() {
  std::lock_guard guard(hooks().lock);
  return !hooks().list.empty();
}

}  // namespace platform::win
