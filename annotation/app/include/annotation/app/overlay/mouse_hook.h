#pragma once
// The overlay's low-level mouse hook: every mouse event of the screen is first sent, synchronously,
// to the hook's target window as its own message id with wParam kHookMarker and lParam the
// screen point packed as two 16-bit words (x low, y high; read back signed, so monitors left of
// or above the primary one keep their points). A non-zero answer swallows the event. And the
// input the overlay injects itself: clicks replayed at a point and wheel notches.

#include <functional>

#include "platform/clock.h"
#include "platform/win/windows.h"

namespace annotation {

// wParam of a hooked mouse message.
inline constexpr platform::win::WPARAM kHookMarker = 0x80000001u;
// wParam of a hooked press the hook's judge took already (a display that judges presses on a
// thread of its own): the target follows it without deciding again.
inline constexpr platform::win::WPARAM kHookTakenMarker = 0x80000002u;

// Whether the target draws a press at a screen point, answered on any thread without waiting
// for the target's, until the deadline (clock seam): the hook's judge. `target` is the window
// the hook hands its events to as the press comes (0 while a reserved hook has none).
using PressJudge = std::function<bool(platform::win::HWND target, int x, int y, platform::Millis deadline)>;

// Installs the hook (once), with the judge of its presses when there is one, and makes `target`
// the window it hands its events to (an installed hook's target changes). True.
bool InstallMouseHook(platform::win::HWND target, PressJudge judge = {});
// Removes the hook when installed. True.
bool RemoveMouseHook();
bool MouseHookInstalled();
// Installs the hook, when none is, before its target exists (a pen command about to make the
// overlay): the buttons are taken and the judge answers presses from now on; the events it
// takes reach the target that InstallMouseHook names meanwhile. Whether it installed it.
bool ReserveMouseHook(PressJudge judge);
// Removes a reserved hook that no target took over (the command made no live overlay).
void DropMouseHookReservation();

// One mouse event by the system's injected input, after the pointer moved to the point.
void InjectLeftDown(int x, int y);
void InjectLeftUp(int x, int y);
void InjectRightDown(int x, int y);
void InjectRightUp(int x, int y);
// One wheel notch (+120 / -120) where the pointer is.
void InjectWheelForward();
void InjectWheelBackward();

}  // namespace annotation
