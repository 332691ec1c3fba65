#pragma once
// The guard carried in wParam of the command messages between Annotation and its sibling
// programs (WM_HARDTOOLBAR_CMD, WM_SOFTBAR_VISIBILITY): a value derived from the receiving
// window's handle, so a message meant for another window, or a stray message of the same
// number, is told apart and ignored. Every sender and every receiver of these messages uses
// this one rule; it is no secret (any program of the user can compute it).

#include "platform/win/windows.h"

namespace annotation {

// The guard a sender puts into wParam for the window.
platform::win::WPARAM WindowGuard(platform::win::HWND window);
// Whether a receiver (its own handle `self`) got its own guard.
bool IsWindowGuard(platform::win::HWND self, platform::win::WPARAM guard);

}  // namespace annotation
