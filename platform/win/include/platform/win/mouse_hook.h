#pragma once
// The low-level mouse hook (SetWindowsHookEx with WH_MOUSE_LL): a procedure that sees every
// mouse event of the screen before it reaches a window, and may swallow it. As on Windows the
// procedure runs on the thread that installed it: the input's thread waits while it runs there
// (a hidden window of that thread carries the call). The virtual screen (platform/vcl) runs the
// hooks for every mouse input it routes, the program's own injected input included (marked
// LLMHF_INJECTED); on a display the display takes the buttons for the hooks (Display::HookMouse,
// platform/x11) when the first hook is installed and gives them back with the last.

#include <cstdint>
#include <functional>

#include "platform/clock.h"
#include "platform/win/screen.h"
#include "platform/win/windows.h"

namespace platform::win {

constexpr int WH_MOUSE_LL = 14;
constexpr int HC_ACTION = 0;
// The event came from injected input (SendInput, mouse_event), not from a device.
constexpr std::uint32_t LLMHF_INJECTED = 0x00000001;
// A press the newest hook's judge took already (JudgeLowLevelMousePress): it is swallowed
// whatever the procedures answer, and they hear it to follow it (its moves and release come).
constexpr std::uint32_t LLMHF_TAKEN = 0x80000000;

// What the hook procedure is told of one event (screen point, wheel delta in the high word of
// mouseData, flags, time, extra information).
struct MSLLHOOKSTRUCT {
  Point pt;
  std::uint32_t mouseData = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uintptr_t dwExtraInfo = 0;
};

using HHOOK = std::uintptr_t;  // 0: no hook
// The procedure: code, the mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...) and the event. A
// non-zero answer swallows the event; CallNextHookEx passes it on.
using LowLevelMouseProc = std::function<LRESULT(int code, WPARAM msg, const MSLLHOOKSTRUCT& event)>;

// Whether a hook takes a press (true: swallowed), answered on whichever thread asks (a display
// judges presses on a thread of its own), never waiting for the installing thread; it has until
// `deadline` (clock seam). It changes nothing: the press may still go on, and the procedure
// hears it afterwards only when it was taken.
using LowLevelMousePressJudge = std::function<bool(WPARAM msg, const MSLLHOOKSTRUCT& event, Millis deadline)>;

// Installs a low-level mouse hook run on the calling thread, with the judge of its presses
// when it has one; 0 for any other hook kind or an empty procedure. The newest hook runs first.
HHOOK SetWindowsHookEx(int idHook, LowLevelMouseProc proc, LowLevelMousePressJudge judge = {});
// False when the hook is not installed.
bool UnhookWindowsHookEx(HHOOK hook);
// The hooks installed before `hook`, in turn; 0 when none swallows.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM msg, const MSLLHOOKSTRUCT& event);

// The screen's side: runs the installed hooks for one mouse event; true when one swallowed it
// (the event then goes no further).
bool RunLowLevelMouseHooks(UINT msg, const MSLLHOOKSTRUCT& event);
// The side of a display that judges presses off the installing thread: the newest hook's
// judge answers on the calling thread; a hook without one is asked on its installing thread,
// for no longer than `deadline` (clock seam). Taken: the hooks are still to hear the press
// (with LLMHF_TAKEN); TakenAndHeard: the procedure heard and took it. A procedure that takes it
// after the deadline hears its release at once, the press having gone on.
enum class PressVerdict { LetThrough, Taken, TakenAndHeard };
PressVerdict JudgeLowLevelMousePress(UINT msg, const MSLLHOOKSTRUCT& event, Millis deadline);
// Whether any low-level mouse hook is installed in this process.
bool LowLevelMouseHookInstalled();
// True while hooks are installed on a display that could not take the mouse buttons for them
// (another client holds one, or the display is XWayland): presses then reach windows without
// waiting for the hooks.
bool LowLevelMouseHookRefused();

}  // namespace platform::win
