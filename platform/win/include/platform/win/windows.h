#pragma once
// Windows and window messages, as the programs of this system use them: a window is a 32-bit
// handle, a class name, a title and a message handler; programs find each other's windows by
// class name and talk in (msg, wParam, lParam) messages, inside a process and between processes.
//
// Inside a process SendMessage to a window of the calling thread calls its handler directly; to
// a window of another thread it waits until the owner thread runs the handler (its MainLoop, or
// PumpMessages), so lParam may carry a pointer. Between processes only the integer values
// travel, and every send has a time-out. A thread waiting in SendMessage still runs messages
// sent to its own windows meanwhile, so two threads or programs sending to each other never
// deadlock. Window state (class, title, owner, bounds, z-order, visibility) lives in a registry
// shared by all programs of the user, so FindWindow and EnumWindows see every program's windows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace platform::win {

using HWND = std::uint32_t;  // 0: no window
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
// The window menu's commands; wParam's low four bits are the system's own.
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr UINT WM_HOTKEY = 0x0312;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Handler of a window's messages; runs on the thread that created the window.
using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const Rect&) const = default;
};

// Longest class name and title a window can have, in bytes of UTF-8.
constexpr std::size_t kMaxClassNameBytes = 255;
constexpr std::size_t kMaxTitleBytes = 511;

// The window registry of the runtime folder made anew (a logout and a login) is taken up at the
// first use of the registry once this much of the clock passed since it was last looked for.
constexpr Millis kRegistryRecheckMs = 100;

// Creates a window owned by the calling thread; 0 when the class name is empty or too long, or
// the window table is full. Top-level windows start hidden, with empty bounds.
HWND CreateWindow(const std::string& className, const std::string& title, WindowProc proc, HWND parent = 0);
// Sends WM_DESTROY to the window and removes it. Owner thread only; false otherwise or when
// the window does not exist.
bool DestroyWindow(HWND window);
// True while the window exists and its owner process lives.
bool IsWindow(HWND window);

// The same number (0xC000..0xFFFF) in every program of the user for the same name (compared
// ignoring ASCII case, as Windows does); 0 for an empty name or a full table.
UINT RegisterWindowMessage(const std::string& name);

// The handler's result; 0 when the window does not exist, its owner ended, or a send to
// another process timed out (kDefaultSendTimeoutMs).
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// As SendMessage with a time-out; false when the message was not handled in time or the window
// does not exist. A time-out of kInfinite waits for ever (same process only).
bool SendMessageTimeout(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Millis timeoutMs,
                        LRESULT* result = nullptr);
// How a send that may be withdrawn ended (SendMessageOrWithdraw).
enum class SendOutcome {
  Handled,     // the handler ran; its result was returned
  NotHandled,  // no handler ran and none will: the window or its owner is gone, or it threw
  Withdrawn,   // the time-out passed before the owner took the message; it was dropped unrun
  Unanswered,  // no verdict within the grace time: the owner may still run it later
};
// As SendMessageTimeout, for messages that must run once or not at all: when the time-out
// passes, the message is withdrawn, and the owner drops it unless its handler already started.
// The call then waits up to `withdrawWaitMs` more for the verdict (Withdrawn, or Handled when the
// handler was running and ended meanwhile).
SendOutcome SendMessageOrWithdraw(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, Millis timeoutMs,
                                  Millis withdrawWaitMs, LRESULT* result = nullptr);
// Answers a message sent to a window of this process on the thread it arrives on (the
// sender's, or the one reading another program's request), at once, instead of queueing it
// behind what the window's thread is doing: a hand-over that must never wait for that thread.
// The answer runs under a lock (removing it waits until it ends), so it is short and sends
// nothing; an empty one removes it, and the window's end removes it too. An answer that gives
// nullopt leaves that message to the window's thread, queued as any other (one that must
// wait for work only that thread does). Posted messages still go to the window's handler.
using ArrivalAnswer = std::function<std::optional<LRESULT>(WPARAM wParam, LPARAM lParam)>;
void SetArrivalAnswer(HWND window, UINT msg, ArrivalAnswer answer);
// Queues the message for the window's owner thread; false when the window does not exist.
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Time-out of SendMessage to a window of another process.
constexpr Millis kDefaultSendTimeoutMs = 10'000;

// Runs the messages waiting for the calling thread's windows (for threads without a MainLoop;
// a MainLoop on the thread does this by itself). Returns the number of messages run.
int PumpMessages();
// Waits `ms`, running meanwhile what other threads and programs send to this thread's windows
// (posted messages wait for the loop), as a thread waiting in SendMessage does: a command that
// waits on the main thread keeps its senders (a forwarded start) answered.
void SleepRunningSent(Millis ms);
// Waits until `found()` answers true or the deadline, running what is sent to this thread's
// windows meanwhile. `found` is asked at once and again whenever the windows may have changed
// (the display's events, a message sent here), never on a timer. False at the deadline, and at
// once when the program ends (a quit signal, a lost display).
bool WaitForWindows(Millis deadline, const std::function<bool()>& found);

// First top-level window, in z-order, with that class name (ignoring ASCII case, as Windows
// compares class names) and, when given, that title (exact).
HWND FindWindow(const std::optional<std::string>& className, const std::optional<std::string>& title = std::nullopt);
// Top-level windows of every live program, top of the z-order first.
std::vector<HWND> EnumWindows();

std::string GetClassName(HWND window);
std::string GetWindowText(HWND window);
bool SetWindowText(HWND window, const std::string& title);
HWND GetParent(HWND window);
// Process id of the window's owner; 0 when the window does not exist.
int GetWindowProcessId(HWND window);
// True when the window belongs to the calling process.
bool IsOwnWindow(HWND window);

// ShowWindow commands (the SW_ values of Windows).
enum ShowCommand : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
};
// Returns whether the window was visible before.
bool ShowWindow(HWND window, int command);
bool IsWindowVisible(HWND window);
bool IsIconic(HWND window);
bool IsZoomed(HWND window);

Rect GetWindowRect(HWND window);
// SetWindowPos flags and insert-after values of Windows that the system uses.
constexpr unsigned SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOACTIVATE = 0x0010,
                   SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFFFFFF;    // (HWND)-1
constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFE;  // (HWND)-2
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags);
bool MoveWindow(HWND window, int x, int y, int width, int height);
bool IsTopMost(HWND window);
// Layered-window alpha, 255 opaque.
bool SetWindowAlpha(HWND window, std::uint8_t alpha);
std::uint8_t GetWindowAlpha(HWND window);

// RegisterTouchWindow / UnregisterTouchWindow / IsTouchWindow: whether touch input on the
// virtual screen reaches the window as touch messages (else as mouse input).
bool RegisterTouchWindow(HWND window, unsigned flags);
bool UnregisterTouchWindow(HWND window);
bool IsTouchWindow(HWND window, unsigned* flags = nullptr);

bool BringWindowToTop(HWND window);
bool SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

// Global hot keys: one owner per combination among all programs of the user. Pressing the
// combination (PressHotKey, the keyboard input of the virtual screen) posts WM_HOTKEY with the
// id as wParam and (modifiers | key << 16) as lParam.
constexpr unsigned MOD_ALT = 0x1, MOD_CONTROL = 0x2, MOD_SHIFT = 0x4, MOD_WIN = 0x8;
bool RegisterHotKey(HWND window, int id, unsigned modifiers, unsigned virtualKey);
bool UnregisterHotKey(HWND window, int id);
// Delivers a key combination; true when a hot key took it.
bool PressHotKey(unsigned modifiers, unsigned virtualKey);

}  // namespace platform::win
