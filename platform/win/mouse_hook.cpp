#include "platform/win/mouse_hook.h"

#include "platform/debug_output.h"
#include "platform/win/display.h"
#include "platform/win/input.h"

#include <algorithm>
#include <map>
#include <exception>
#include <string>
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
// A press judged on another thread, asked of a hook without a judge (wParam: the ask's number).
constexpr UINT kAskHookMsg = WM_USER + 2;
constexpr const char* kCarrierClass = "LowLevelMouseHookCarrier";

struct Hook {
  HHOOK id;
  LowLevelMouseProc proc;
  LowLevelMousePressJudge judge;
  std::thread::id thread;
  HWND carrier;
};

// One press asked of a procedure on its installing thread by a thread that waits for no longer
// than the deadline. The procedure runs even when the asker gave up (as a hook that times out
// still runs); whoever comes second under the lock learns whether the answer counted.
struct PressAsk {
  LowLevelMouseProc proc;
  UINT msg;
  MSLLHOOKSTRUCT event;
  Millis deadline;
  std::mutex m;
  bool gaveUp = false;    // the asking thread let the press go on
  bool answered = false;  // the procedure answered in time
  bool taken = false;
};

UINT releaseOf(UINT press) { return press == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP; }

// On the installing thread.
LRESULT answerAsk(const std::shared_ptr<PressAsk>& ask) {
  bool taken = false;
  try {
    taken = ask->proc(HC_ACTION, ask->msg, ask->event) != 0;
  } catch (const std::exception& e) {
    debugOutput(std::string("mouse hook: the procedure failed: ") + e.what());
  }
  bool late = false;
  {
    std::lock_guard g(ask->m);
    late = ask->gaveUp || nowMs() > ask->deadline;
    ask->answered = !late;
    ask->taken = taken;
    ask->gaveUp = true;  // the asker reads the answer as it stands now
  }
  // Too late: the press went on; hooks that took it hear it ended.
  if (late && taken) RunLowLevelMouseHooks(releaseOf(ask->msg), ask->event);
  return taken ? 1 : 0;
}

struct Hooks {
  std::mutex lock;
  std::vector<Hook> list;  // oldest first
  HHOOK next = 1;
  // The display took the buttons for the hooks (or was refused) with the first hook.
  std::shared_ptr<Display> display;
  bool refused = false;
  // Presses asked of procedures on their threads, by number, until the carrier takes them.
  std::map<std::uint64_t, std::shared_ptr<PressAsk>> asks;
  std::uint64_t nextAsk = 1;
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

HHOOK SetWindowsHookEx(int idHook, LowLevelMouseProc proc, LowLevelMousePressJudge judge) {
  if (idHook != WH_MOUSE_LL || !proc) return 0;
  const HWND carrier = CreateWindow(kCarrierClass, "", [](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == kAskHookMsg) {
      std::shared_ptr<PressAsk> ask;
      {
        std::lock_guard guard(hooks().lock);
        if (auto node = hooks().asks.extract(static_cast<std::uint64_t>(wParam))) ask = std::move(node.mapped());
      }
      return ask ? answerAsk(ask) : 0;
    }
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
    hooks().list.push_back({id, std::move(proc), std::move(judge), std::this_thread::get_id(), carrier});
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

PressVerdict JudgeLowLevelMousePress(UINT msg, const MSLLHOOKSTRUCT& event, Millis deadline) {
  const auto newest = hookBelow(0);
  if (!newest) return PressVerdict::LetThrough;
  if (newest->judge) {
    const bool taken = newest->judge(msg, event, deadline);
    return taken && nowMs() <= deadline ? PressVerdict::Taken : PressVerdict::LetThrough;
  }
  if (newest->thread == std::this_thread::get_id() || !newest->carrier)
    return runHook(*newest, HC_ACTION, msg, event) != 0 ? PressVerdict::TakenAndHeard : PressVerdict::LetThrough;
  auto ask = std::make_shared<PressAsk>();
  ask->proc = newest->proc;
  ask->msg = msg;
  ask->event = event;
  ask->deadline = deadline;
  std::uint64_t number = 0;
  {
    std::lock_guard guard(hooks().lock);
    number = hooks().nextAsk++;
    hooks().asks[number] = ask;
  }
  const bool ran = SendMessageTimeout(newest->carrier, kAskHookMsg, static_cast<WPARAM>(number), 0,
                                      std::max<Millis>(deadline - nowMs(), 0));
  if (!ran && !IsWindow(newest->carrier)) {
    std::lock_guard guard(hooks().lock);
    hooks().asks.erase(number);  // its thread is gone: nobody will take it
  }
  std::lock_guard g(ask->m);
  ask->gaveUp = true;
  return ask->answered && ask->taken ? PressVerdict::TakenAndHeard : PressVerdict::LetThrough;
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
