#include "annotation/app/overlay/mouse_hook.h"

#include <atomic>
#include <memory>
#include <utility>

#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/screen.h"

namespace annotation {

namespace win = platform::win;

namespace {

// The installed hook and its target, which its procedure and judge hold too: the judge reads
// it on the display's thread as each press comes, and a reserved hook gets it later.
struct Installed {
  win::HHOOK handle = 0;
  std::shared_ptr<std::atomic<win::HWND>> target;
};

Installed& installed() {
  static Installed hook;
  return hook;
}

win::LRESULT MouseHookProc(const std::atomic<win::HWND>& target, int code, win::WPARAM msg,
                           const win::MSLLHOOKSTRUCT& event) {
  if (const win::HWND to = target.load(); to && code == win::HC_ACTION) {
    const win::WPARAM marker = (event.flags & win::LLMHF_TAKEN) ? kHookTakenMarker : kHookMarker;
    const win::LRESULT answer =
        win::SendMessage(to, static_cast<win::UINT>(msg), marker, win::MakeLParam(event.pt.x, event.pt.y));
    if (answer) return answer;
  }
  return win::CallNextHookEx(installed().handle, code, msg, event);
}

void inject(unsigned flags, int data = 0) { vcl::SendMouseInput(flags, 0, 0, data); }

void injectAt(int x, int y, unsigned flags) {
  win::SetCursorPos(x, y);
  inject(flags);
}

}  // namespace

bool InstallMouseHook(win::HWND target, PressJudge judge) {
  Installed& hook = installed();
  if (hook.handle) {
    hook.target->store(target);
    return true;
  }
  auto shared = std::make_shared<std::atomic<win::HWND>>(target);
  win::LowLevelMousePressJudge pressJudge;
  if (judge)
    pressJudge = [judge, shared](win::WPARAM, const win::MSLLHOOKSTRUCT& event, platform::Millis deadline) {
      return judge(shared->load(), event.pt.x, event.pt.y, deadline);
    };
  hook.handle = win::SetWindowsHookEx(
      win::WH_MOUSE_LL,
      [shared](int code, win::WPARAM msg, const win::MSLLHOOKSTRUCT& event) {
        return MouseHookProc(*shared, code, msg, event);
      },
      std::move(pressJudge));
  hook.target = std::move(shared);
  return true;
}

bool ReserveMouseHook(PressJudge judge) {
  if (installed().handle) return false;
  return InstallMouseHook(0, std::move(judge));
}

void DropMouseHookReservation() {
  const Installed& hook = installed();
  if (hook.handle && hook.target->load() == 0) RemoveMouseHook();
}

bool RemoveMouseHook() {
  Installed& hook = installed();
  if (hook.handle) win::UnhookWindowsHookEx(std::exchange(hook.handle, 0));
  hook.target.reset();
  return true;
}

bool MouseHookInstalled() { return installed().handle != 0; }

void InjectLeftDown(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_LEFTDOWN); }
void InjectLeftUp(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_LEFTUP); }
void InjectRightDown(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_RIGHTDOWN); }
void InjectRightUp(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_RIGHTUP); }
void InjectWheelForward() { inject(vcl::MOUSEEVENTF_WHEEL, 120); }
void InjectWheelBackward() { inject(vcl::MOUSEEVENTF_WHEEL, -120); }

}  // namespace annotation
