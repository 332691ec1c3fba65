#pragma once
// The system caret: one per thread, as on Windows, where it belongs to the thread's message
// queue. A window creates it (CreateCaret) while it takes typed text and moves it as the text
// changes; nothing here draws it, callers and tests read its place back (GetCaretPos).

#include "platform/win/windows.h"

namespace platform::win {

struct CaretInfo {
  HWND window = 0;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};

// Replaces the calling thread's caret by a new one of the window, at (0, 0). False for window 0
// or a negative size. A width of 0 is the system's caret width (1 pixel here).
bool CreateCaret(HWND window, int width, int height);
// False when the calling thread has no caret.
bool SetCaretPos(int x, int y);
bool GetCaretPos(int& x, int& y);
// False when the calling thread has no caret.
bool DestroyCaret();
// The calling thread's caret, when it has one.
bool GetCaretInfo(CaretInfo& info);

}  // namespace platform::win
