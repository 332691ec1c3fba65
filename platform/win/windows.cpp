#include "platform/win/windows.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "message_queue.h"
#include "platform/debug_output.h"
#include "platform/win/display.h"
#include "process_link.h"
#include "window_registry.h"

namespace platform::win {
namespace detail {
namespace {

// The windows of this process: their handlers and owner threads, and the registry that
// handed out their handles.
struct LocalWindow {
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<WindowProc> proc;
  WindowRegistry* registry = nullptr;
};

// Handles are unique within one registry only: a process that moved to another runtime folder
// (tests do) may hold a window of the earlier folder under the handle the new folder's registry
// gave another window. A handle names the window of the current folder's registry, as IsWindow
// reads it; windows of an earlier folder are reached again when the process is back there, and
// go with their thread.
class LocalWindows {
 public:
  static LocalWindows& instance() {
    static LocalWindows* w = new LocalWindows();  // thread ends may still use it at exit
    return *w;
  }
  void add(HWND h, LocalWindow w) {
    std::lock_guard g(m_);
    auto& windows = map_[h];
    std::erase_if(windows, [&](const LocalWindow& o) { return o.registry == w.registry; });
    windows.push_back(std::move(w));
  }
  // The window `h` of `registry`, by default the current folder's.
  std::optional<LocalWindow> find(HWND h, const WindowRegistry* registry = nullptr) {
    if (!registry) registry = &WindowRegistry::instance();
    std::lock_guard g(m_);
    auto it = map_.find(h);
    if (it == map_.end()) return std::nullopt;
    for (const LocalWindow& w : it->second)
      if (w.registry == registry) return w;
    return std::nullopt;
  }
  // Forgets the window `w` (as found) and takes it out of its registry.
  void remove(HWND h, const LocalWindow& w) {
    {
      std::lock_guard g(m_);
      auto it = map_.find(h);
      if (it == map_.end()) return;
      std::erase_if(it->second, [&](const LocalWindow& o) { return o.registry == w.registry; });
      if (it->second.empty()) map_.erase(it);
    }
    w.registry->remove(h);
  }
  std::vector<std::pair<HWND, LocalWindow>> ofQueue(const ThreadQueue* q) {
    std::lock_guard g(m_);
    std::vector<std::pair<HWND, LocalWindow>> result;
    for (const auto& [h, windows] : map_)
      for (const LocalWindow& w : windows)
        if (w.queue.get() == q) result.emplace_back(h, w);
    return result;
  }

 private:
  std::mutex m_;
  std::unordered_map<HWND, std::vector<LocalWindow>> map_;
};

// Messages answered on the thread they arrive on (SetArrivalAnswer), per window of a registry
// as LocalWindows knows them. The lock is held while an answer runs, so removing one waits
// until it is no longer running.
class ArrivalAnswers {
 public:
  static ArrivalAnswers& instance() {
    static ArrivalAnswers* a = new ArrivalAnswers();  // thread ends may still use it at exit
    return *a;
  }
  void set(HWND window, UINT msg, ArrivalAnswer answer) {
    const Key key{&WindowRegistry::instance(), window, msg};
    std::lock_guard g(m_);
    if (answer)
      map_[key] = std::move(answer);
    else
      map_.erase(key);
  }
  void removeWindow(const WindowRegistry* registry, HWND window) {
    std::lock_guard g(m_);
    std::erase_if(map_, [&](const auto& entry) {
      return std::get<0>(entry.first) == registry && std::get<1>(entry.first) == window;
    });
  }
  std::optional<LRESULT> answer(const WindowRegistry* registry, HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    const Key key{registry ? registry : &WindowRegistry::instance(), window, msg};
    std::lock_guard g(m_);
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second(wParam, lParam);
  }

 private:
  using Key = std::tuple<const WindowRegistry*, HWND, UINT>;
  std::mutex m_;
  std::map<Key, ArrivalAnswer> map_;
};

}  // namespace

std::optional<LRESULT> answerOnArrival(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                       const WindowRegistry* registry) {
  return ArrivalAnswers::instance().answer(registry, window, msg, wParam, lParam);
}

std::optional<LRESULT> dispatchLocal(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, TellDisplay tell,
                                     const WindowRegistry* registry) {
  auto w = LocalWindows::instance().find(window, registry);
  if (!w || !w->queue->isOwnerThread()) return std::nullopt;
  if (msg == WM_WINDOWPOSCHANGED && tell == TellDisplay::Yes)
    if (auto display = CurrentDisplay()) display->WindowChanged(window);
  return (*w->proc)(window, msg, wParam, lParam);
}

void windowEntryChanged(HWND window) {
  auto w = LocalWindows::instance().find(window);
  if (!w) {
    // Another program's window: its owner learns of the change when a display shows it.
    if (IsWindowPresented(window)) PostMessage(window, WM_WINDOWPOSCHANGED, 0, 0);
    return;
  }
  if (!CurrentDisplay() || !IsWindowPresented(window)) return;
  if (w->queue->isOwnerThread())
    dispatchLocal(window, WM_WINDOWPOSCHANGED, 0, 0);
  else
    w->queue->post({window, WM_WINDOWPOSCHANGED, 0, 0, {}, 0, {}, w->registry});
}

std::shared_ptr<ThreadQueue> ownerQueue(HWND window, const WindowRegistry* registry) {
  auto w = LocalWindows::instance().find(window, registry);
  return w ? w->queue : nullptr;
}

void destroyWindowsOfThread(const ThreadQueue* queue) {
  auto display = CurrentDisplay();
  for (const auto& [h, w] : LocalWindows::instance().ofQueue(queue)) {
    ArrivalAnswers::instance().removeWindow(w.registry, h);
    if (display) display->WindowDestroyed(h);
    LocalWindows::instance().remove(h, w);
  }
}

}  // namespace detail

namespace {

// Windows compares class and message names ignoring case; only ASCII letters are folded here.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

using detail::LocalWindows;
using detail::windowEntryChanged;
using detail::WindowEntry;
using detail::WindowRegistry;

HWND CreateWindow(const std::string& className, const std::string& title, WindowProc proc, HWND parent) {
  if (className.empty() || className.size() > kMaxClassNameBytes || !proc) return 0;
  try {
    detail::ProcessLink::instance().ensureListening();
  } catch (const std::exception& e) {
    // Other programs cannot reach this window; inside the process it works all the same.
    static std::once_flag said;
    std::call_once(said, [&] { debugOutput(std::string("windows: ") + e.what()); });
  }
  WindowRegistry& registry = WindowRegistry::instance();
  HWND h = registry.add(className, title, parent);
  if (!h) return 0;
  LocalWindows::instance().add(h, {detail::ThreadQueue::current(), std::make_shared<WindowProc>(std::move(proc)), &registry});
  return h;
}

bool DestroyWindow(HWND window) {
  auto w = LocalWindows::instance().find(window);
  if (!w || !w->queue->isOwnerThread()) return false;
  (*w->proc)(window, WM_DESTROY, 0, 0);
  detail::ArrivalAnswers::instance().removeWindow(w->registry, window);
  if (auto display = CurrentDisplay()) {
    // The window's hot keys go with it, on the display too.
    std::vector<detail::HotKeyEntry> keys;
    w->registry->withLock([&](detail::SharedState& s) {
      for (const auto& k : s.hotKeys)
        if (k.owner && k.window == window) keys.push_back(k);
    });
    for (const auto& k : keys) display->UngrabHotKey(k.modifiers, k.key);
    display->WindowDestroyed(window);
  }
  LocalWindows::instance().remove(window, *w);
  return true;
}

void SetArrivalAnswer(HWND window, UINT msg, ArrivalAnswer answer) {
  detail::ArrivalAnswers::instance().set(window, msg, std::move(answer));
}

bool IsWindow(HWND window) { return WindowRegistry::instance().get(window).has_value(); }

UINT RegisterWindowMessage(const std::string& name) {
  if (name.empty() || name.size() > detail::kMaxMessageNameBytes) return 0;
  UINT result = 0;
  WindowRegistry::instance().withLock([&](detail::SharedState& s) {
    for (std::uint32_t i = 0; i < s.messageCount && i < detail::kMaxMessages; ++i)
      if (sameIgnoringAsciiCase(std::string_view(s.messages[i], strnlen(s.messages[i], detail::kMaxMessageNameBytes + 1)),
                                name)) {
        result = 0xC000 + i;
        return;
      }
    if (s.messageCount >= detail::kMaxMessages) return;
    detail::copyText(s.messages[s.messageCount], sizeof s.messages[0], name);
    result = 0xC000 + s.messageCount++;
  });
  return result;
}

SendOutcome SendMessageOrWithdraw(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Millis timeoutMs,
                                  Millis withdrawWaitMs, LRESULT* result) {
  Millis deadline = timeoutMs == kInfinite ? kInfinite : nowMs() + std::max<Millis>(timeoutMs, 0);
  if (auto w = LocalWindows::instance().find(window)) {
    if (auto r = detail::answerOnArrival(window, msg, wParam, lParam, w->registry)) {
      if (result) *result = *r;
      return SendOutcome::Handled;
    }
    if (w->queue->isOwnerThread()) {
      LRESULT r = (*w->proc)(window, msg, wParam, lParam);
      if (result) *result = r;
      return SendOutcome::Handled;
    }
    // Another thread of this process: hand the message to its queue and wait for the answer,
    // running what is sent to our own windows meanwhile.
    struct Answer {
      bool done = false, handled = false;
      LRESULT result = 0;
    };
    auto answer = std::make_shared<Answer>();
    auto me = detail::ThreadQueue::current();
    detail::SendDone done = [answer, me](bool handled, LRESULT r) {
      std::lock_guard g(me->mutex());
      answer->done = true;
      answer->handled = handled;
      answer->result = r;
      me->notify();
    };
    std::uint64_t key = withdrawWaitMs >= 0 ? detail::ThreadQueue::newWithdrawKey() : 0;
    if (!w->queue->send({window, msg, wParam, lParam, done, key, {}, w->registry})) return SendOutcome::NotHandled;
    auto answered = [&] { return answer->done; };
    bool finished = me->waitRunningSent(deadline, answered);
    if (!finished && withdrawWaitMs >= 0) {
      if (w->queue->withdraw(key)) return SendOutcome::Withdrawn;
      finished = me->waitRunningSent(nowMs() + withdrawWaitMs, answered);
    }
    if (!finished) return SendOutcome::Unanswered;
    std::lock_guard g(me->mutex());
    if (!answer->handled) return SendOutcome::NotHandled;
    if (result) *result = answer->result;
    return SendOutcome::Handled;
  }
  auto& link = detail::ProcessLink::instance();
  if (auto owner = link.connectedOwner(window))
    return link.send(*owner, window, msg, wParam, lParam, timeoutMs, withdrawWaitMs, result);
  auto entry = WindowRegistry::instance().get(window);
  if (!entry || WindowRegistry::instance().isSelf(entry->owner)) return SendOutcome::NotHandled;
  return link.send(entry->owner, window, msg, wParam, lParam, timeoutMs, withdrawWaitMs, result);
}

bool SendMessageTimeout(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Millis timeoutMs, LRESULT* result) {
  return SendMessageOrWithdraw(window, msg, wParam, lParam, timeoutMs, detail::ProcessLink::kNoWithdraw, result) ==
         SendOutcome::Handled;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  bool local = LocalWindows::instance().find(window).has_value();
  if (!SendMessageTimeout(window, msg, wParam, lParam, local ? kInfinite : kDefaultSendTimeoutMs, &r)) return 0;
  return r;
}

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (auto w = LocalWindows::instance().find(window))
    return w->queue->post({window, msg, wParam, lParam, {}, 0, {}, w->registry});
  auto entry = WindowRegistry::instance().get(window);
  if (!entry || WindowRegistry::instance().isSelf(entry->owner)) return false;
  return detail::ProcessLink::instance().post(entry->owner, window, msg, wParam, lParam);
}

int PumpMessages() {
  detail::ProcessLink::instance().serveIfWindowThread();
  return detail::ThreadQueue::current()->pump();
}

void SleepRunningSent(Millis ms) {
  detail::ThreadQueue::current()->waitRunningSent(nowMs() + std::max<Millis>(ms, 0), [] { return false; });
}

bool WaitForWindows(Millis deadline, const std::function<bool()>& found) {
  std::vector<detail::ThreadQueue::WaitFd> fds;
  const std::shared_ptr<Display> display = CurrentDisplay();
  if (const int events = display ? display->EventsFd() : -1; events >= 0)
    fds.push_back({events, [&display] { display->FindForeignWindows(); }});
  return detail::ThreadQueue::current()->waitRunningSent(deadline, found, fds);
}

namespace {

// On a display other programs' windows are looked for too.
void findForeignWindows() {
  if (auto display = CurrentDisplay()) display->FindForeignWindows();
}

}  // namespace

HWND FindWindow(const std::optional<std::string>& className, const std::optional<std::string>& title) {
  findForeignWindows();
  for (const auto& w : WindowRegistry::instance().topLevel()) {
    if (className && !sameIgnoringAsciiCase(*className, w.className)) continue;
    if (title && *title != w.title) continue;
    return w.handle;
  }
  return 0;
}

std::vector<HWND> EnumWindows() {
  findForeignWindows();
  std::vector<HWND> result;
  for (const auto& w : WindowRegistry::instance().topLevel()) result.push_back(w.handle);
  return result;
}

std::string GetClassName(HWND window) {
  auto e = WindowRegistry::instance().get(window);
  return e ? std::string(e->className) : std::string();
}

std::string GetWindowText(HWND window) {
  auto e = WindowRegistry::instance().get(window);
  return e ? std::string(e->title) : std::string();
}

bool SetWindowText(HWND window, const std::string& title) {
  return WindowRegistry::instance().update(
             window, [&](detail::SharedState&, WindowEntry& e) { detail::copyText(e.title, sizeof e.title, title); }) &&
         (windowEntryChanged(window), true);
}

HWND GetParent(HWND window) {
  auto e = WindowRegistry::instance().get(window);
  return e ? e->parent : 0;
}

int GetWindowProcessId(HWND window) {
  auto e = WindowRegistry::instance().get(window);
  return e ? e->pid : 0;
}

bool IsOwnWindow(HWND window) { return LocalWindows::instance().find(window).has_value(); }

namespace {

bool hasFlag(HWND window, std::uint32_t flag) {
  auto e = WindowRegistry::instance().get(window);
  return e && (e->flags & flag);
}

void raise(detail::SharedState& s, WindowEntry& e) { e.z = ++s.zCounter; }

// A window of this program that changed place in the z-order goes there on the display too.
void restackOnDisplay(HWND window, Display::Stacking where, HWND sibling) {
  if (auto display = CurrentDisplay(); display && IsOwnWindow(window)) display->Restack(window, where, sibling);
}

}  // namespace

bool ShowWindow(HWND window, int command) {
  bool wasVisible = false;
  if (WindowRegistry::instance().update(window, [&](detail::SharedState& s, WindowEntry& e) {
    wasVisible = e.flags & detail::kVisible;
    switch (command) {
      case SW_HIDE:
        e.flags &= ~detail::kVisible;
        if (s.foreground == window) s.foreground = 0;
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
        e.flags = (e.flags | detail::kVisible | detail::kMinimized) & ~detail::kMaximized;
        if (s.foreground == window) s.foreground = 0;
        break;
      case SW_SHOWMAXIMIZED:
        e.flags = (e.flags | detail::kVisible | detail::kMaximized) & ~detail::kMinimized;
        raise(s, e);
        s.foreground = window;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        e.flags = (e.flags | detail::kVisible) & ~(detail::kMinimized | detail::kMaximized);
        raise(s, e);
        s.foreground = window;
        break;
      case SW_SHOW:
        e.flags |= detail::kVisible;
        raise(s, e);
        s.foreground = window;
        break;
      default:  // SW_SHOWNOACTIVATE, SW_SHOWNA and the rest: shown, not activated
        e.flags |= detail::kVisible;
        break;
    }
  }))
    windowEntryChanged(window);
  // Another program's window on the display: asked of the server there.
  if (auto display = CurrentDisplay(); display && ForeignWindowId(window)) display->ShowForeignWindow(window, command);
  return wasVisible;
}

bool IsWindowVisible(HWND window) { return hasFlag(window, detail::kVisible); }
bool IsIconic(HWND window) { return hasFlag(window, detail::kMinimized); }
bool IsZoomed(HWND window) { return hasFlag(window, detail::kMaximized); }
bool IsTopMost(HWND window) { return hasFlag(window, detail::kTopMost); }

Rect GetWindowRect(HWND window) {
  auto e = WindowRegistry::instance().get(window);
  return e ? Rect{e->left, e->top, e->right, e->bottom} : Rect{};
}

bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags) {
  const bool changed = WindowRegistry::instance().update(window, [&](detail::SharedState& s, WindowEntry& e) {
    if (!(flags & SWP_NOMOVE)) {
      int w = e.right - e.left, h = e.bottom - e.top;
      e.left = x;
      e.top = y;
      e.right = x + w;
      e.bottom = y + h;
    }
    if (!(flags & SWP_NOSIZE)) {
      e.right = e.left + std::max(cx, 0);
      e.bottom = e.top + std::max(cy, 0);
    }
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) {
        e.flags |= detail::kTopMost;
        raise(s, e);
      } else if (insertAfter == HWND_NOTOPMOST) {
        e.flags &= ~detail::kTopMost;
        raise(s, e);
      } else if (insertAfter == HWND_TOP) {
        raise(s, e);
      } else if (insertAfter == HWND_BOTTOM) {
        std::uint64_t lowest = e.z;
        for (const auto& o : s.windows)
          if (o.handle) lowest = std::min(lowest, o.z);
        e.z = lowest > 0 ? lowest - 1 : 0;
        e.flags &= ~detail::kTopMost;
      } else {
        // Just below `insertAfter`, in its band.
        for (const auto& o : s.windows)
          if (o.handle == insertAfter) {
            e.flags = (e.flags & ~detail::kTopMost) | (o.flags & detail::kTopMost);
            e.z = o.z > 0 ? o.z - 1 : 0;
          }
      }
    }
    if (flags & SWP_SHOWWINDOW) e.flags |= detail::kVisible;
    if (flags & SWP_HIDEWINDOW) e.flags &= ~detail::kVisible;
    if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && (e.flags & detail::kVisible) && !e.parent)
      s.foreground = window;
  });
  if (changed) windowEntryChanged(window);
  // Another program's window on the display: asked of the server there.
  if (auto display = CurrentDisplay(); changed && display && (~flags & (SWP_NOMOVE | SWP_NOSIZE)) && ForeignWindowId(window))
    display->PlaceForeignWindow(window, GetWindowRect(window));
  if (changed && !(flags & SWP_NOZORDER)) {
    using Stacking = Display::Stacking;
    const bool top = insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST;
    restackOnDisplay(window, top ? Stacking::kTop : insertAfter == HWND_BOTTOM ? Stacking::kBottom : Stacking::kBelow,
                     top || insertAfter == HWND_BOTTOM ? 0 : insertAfter);
  }
  return changed;
}

bool MoveWindow(HWND window, int x, int y, int width, int height) {
  return SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool SetWindowAlpha(HWND window, std::uint8_t alpha) {
  const bool changed =
      WindowRegistry::instance().update(window, [&](detail::SharedState&, WindowEntry& e) { e.alpha = alpha; });
  if (changed) windowEntryChanged(window);
  return changed;
}

std::uint8_t GetWindowAlpha(HWND window) {
  auto e = WindowRegistry::instance().get(window);
  return e ? static_cast<std::uint8_t>(e->alpha) : 0;
}

bool RegisterTouchWindow(HWND window, unsigned flags) {
  return WindowRegistry::instance().update(window, [&](detail::SharedState&, WindowEntry& e) {
    e.flags |= detail::kTouch;
    e.touchFlags = flags;
  });
}

bool UnregisterTouchWindow(HWND window) {
  return WindowRegistry::instance().update(window, [&](detail::SharedState&, WindowEntry& e) {
    e.flags &= ~detail::kTouch;
    e.touchFlags = 0;
  });
}

bool IsTouchWindow(HWND window, unsigned* flags) {
  auto e = WindowRegistry::instance().get(window);
  if (!e || !(e->flags & detail::kTouch)) return false;
  if (flags) *flags = e->touchFlags;
  return true;
}

bool BringWindowToTop(HWND window) {
  const bool changed =
      WindowRegistry::instance().update(window, [&](detail::SharedState& s, WindowEntry& e) { raise(s, e); });
  if (changed) {
    windowEntryChanged(window);
    restackOnDisplay(window, Display::Stacking::kTop, 0);
  }
  return changed;
}

bool SetForegroundWindow(HWND window) {
  const bool changed = WindowRegistry::instance().update(window, [&](detail::SharedState& s, WindowEntry& e) {
    raise(s, e);
    s.foreground = window;
  });
  if (!changed) return false;
  windowEntryChanged(window);
  restackOnDisplay(window, Display::Stacking::kTop, 0);
  if (auto display = CurrentDisplay(); display && (IsOwnWindow(window) || ForeignWindowId(window)))
    display->Activate(window);
  return true;
}

HWND GetForegroundWindow() {
  if (auto display = CurrentDisplay())
    if (auto foreign = display->ForeignActiveWindow()) return *foreign;
  return LastActivatedWindow();
}

HWND LastActivatedWindow() {
  HWND fg = 0;
  WindowRegistry::instance().withLock([&](detail::SharedState& s) { fg = s.foreground; });
  return fg && IsWindow(fg) ? fg : 0;
}

bool RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey) {
  if (!IsOwnWindow(window)) return false;
  std::uint64_t self = WindowRegistry::instance().selfToken();
  bool ok = false;
  WindowRegistry::instance().withLock([&](detail::SharedState& s) {
    detail::HotKeyEntry* free = nullptr;
    for (auto& k : s.hotKeys) {
      if (k.owner && k.modifiers == modifiers && k.key == virtualKey) return;  // taken
      if (k.owner && k.window == window && k.id == id) return;                 // id in use
      if (!k.owner && !free) free = &k;
    }
    if (!free) return;
    *free = detail::HotKeyEntry{self, window, id, modifiers, virtualKey};
    ok = true;
  }, true);
  if (!ok) return false;
  // On a display the combination must also be ours there; a refusal undoes the entry.
  if (auto display = CurrentDisplay(); display && !display->GrabHotKey(modifiers, virtualKey)) {
    WindowRegistry::instance().withLock([&](detail::SharedState& s) {
      for (auto& k : s.hotKeys)
        if (k.owner == self && k.window == window && k.id == id) std::memset(&k, 0, sizeof k);
    });
    return false;
  }
  return true;
}

bool UnregisterHotKey(HWND window, int id) {
  std::optional<detail::HotKeyEntry> removed;
  WindowRegistry::instance().withLock([&](detail::SharedState& s) {
    for (auto& k : s.hotKeys)
      if (k.owner && k.window == window && k.id == id) {
        removed = k;
        std::memset(&k, 0, sizeof k);
      }
  });
  if (!removed) return false;
  if (auto display = CurrentDisplay(); display && WindowRegistry::instance().isSelf(removed->owner))
    display->UngrabHotKey(removed->modifiers, removed->key);
  return true;
}

bool PressHotKey(unsigned modifiers, unsigned virtualKey) {
  std::optional<detail::HotKeyEntry> hit;
  WindowRegistry::instance().withLock([&](detail::SharedState& s) {
    for (const auto& k : s.hotKeys)
      if (k.owner && k.modifiers == modifiers && k.key == virtualKey) hit = k;
  }, true);
  if (!hit) return false;
  return PostMessage(hit->window, WM_HOTKEY, static_cast<WPARAM>(hit->id),
                     static_cast<LPARAM>(modifiers | (virtualKey << 16)));
}

}  // namespace platform::win
