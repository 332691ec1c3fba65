#include "annotation/app/overlay/mouse_hook.h"

#include <atomic>

#include "annotation/app/overlay/share_memory.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/input.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/screen.h"

namespace annotation {

namespace win = platform::win;

namespace {

win::HHOOK& hookHandle() {
  static win::HHOOK hook = 0;
  return hook;
}

// The hook's target as its judge reads it on the display's thread.
std::atomic<win::HWND>& currentTarget() {
  static std::atomic<win::HWND> target{0};
  return target;
}

void setTarget(win::HWND target) {
  if (std::uint32_t* view = ShareMemoryView()) *view = target;
  currentTarget() = target;
}

win::LRESULT MouseHookProc(int code, win::WPARAM msg, const win::MSLLHOOKSTRUCT& event) {
  if (const std::uint32_t* view = ShareMemoryView(); view && code == win::HC_ACTION) {
    const win::WPARAM marker = (event.flags & win::LLMHF_TAKEN) ? kHookTakenMarker : kHookMarker;
    const win::LRESULT answer =
        win::SendMessage(*view, static_cast<win::UINT>(msg), marker, win::MakeLParam(event.pt.x, event.pt.y));
    if (answer) return answer;
  }
  return win::CallNextHookEx(hookHandle(), code, msg, event);
}

void inject(unsigned flags, int data = 0) { vcl::SendMouseInput(flags, 0, 0, data); }

void injectAt(int x, int y, unsigned flags) {
  win::SetCursorPos(x, y);
  inject(flags);
}

}  // namespace

bool InstallMouseHook(win::HWND target, PressJudge judge) {
  setTarget(target);
  if (hookHandle()) return true;
  win::LowLevelMousePressJudge pressJudge;
  if (judge)
    pressJudge = [judge](win::WPARAM, const win::MSLLHOOKSTRUCT& event, platform::Millis deadline) {
      // Without the shared block the hook passes every event on.
      return ShareMemoryView() != nullptr && judge(currentTarget().load(), event.pt.x, event.pt.y, deadline);
    };
  hookHandle() = win::SetWindowsHookEx(win::WH_MOUSE_LL, MouseHookProc, std::move(pressJudge));
  return true;
}

bool ReserveMouseHook(PressJudge judge) {
  if (hookHandle()) return false;
  return InstallMouseHook(0, std::move(judge));
}

void DropMouseHookReservation() {
  if (hookHandle() && currentTarget().load() == 0) RemoveMouseHook();
}

bool RemoveMouseHook() {
  if (hookHandle()) win::UnhookWindowsHookEx(std::exchange(hookHandle(), 0));
  return true;
}

bool MouseHookInstalled() { return hookHandle() != 0; }

void InjectLeftDown(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_LEFTDOWN); }
void InjectLeftUp(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_LEFTUP); }
void InjectRightDown(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_RIGHTDOWN); }
void InjectRightUp(int x, int y) { injectAt(x, y, vcl::MOUSEEVENTF_RIGHTUP); }
void InjectWheelForward() { inject(vcl::MOUSEEVENTF_WHEEL, 120); }
void InjectWheelBackward() { inject(vcl::MOUSEEVENTF_WHEEL, -120); }

}  // namespace annotation
