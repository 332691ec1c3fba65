#pragma once
// Where this process's windows are shown. By default nowhere but the window registry: the
// virtual screen is all there is, and every call below answers from the registry. A program
// on a desktop installs a display (platform/x11 implements one over an X server), which then
// shows the process's windows, answers the screen's geometry and the pointer, and grabs hot
// keys. The registry stays the model: a display is told of every change of an entry of this
// process's windows, and reports changes a person or the window manager made back into it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/screen.h"
#include "platform/win/windows.h"

namespace platform::win {

// Sent to a window (through its owner's queue when another thread or program changed it)
// after its registry entry changed: bounds, visibility, z-order, title or alpha. Windows
// receive it only while a display presents them.
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;

class Display {
 public:
  virtual ~Display() = default;

  // The entry of a window of this process changed; runs on the window's owner thread.
  virtual void WindowChanged(HWND window) = 0;
  // A window of this process is about to go.
  virtual void WindowDestroyed(HWND window) = 0;
  // A window of this process was raised to the top, lowered to the bottom or put just below
  // `sibling` in the z-order (BringWindowToTop, SetWindowPos): the display stacks it there too,
  // so what it shows and the registry's order agree. Any thread.
  enum class Stacking { kTop, kBottom, kBelow };
  virtual void Restack(HWND window, Stacking where, HWND sibling) { (void)window, (void)where, (void)sibling; }

  // The monitors in screen coordinates, the primary one first at (0, 0); empty when unknown.
  virtual std::vector<Rect> Monitors() = 0;
  // The primary monitor's work area; nullopt when unknown.
  virtual std::optional<Rect> WorkArea() = 0;
  // The pointer in screen coordinates; nullopt when unknown.
  virtual std::optional<Point> CursorPos() = 0;
  virtual void MoveCursor(Point p) = 0;
  // Asks for the window to be the active one.
  virtual void Activate(HWND window) = 0;
  // Takes a key combination for this process (MOD_* modifiers, a virtual key); false when
  // another client holds it or the key is unknown. Any thread.
  virtual bool GrabHotKey(unsigned modifiers, unsigned virtualKey) = 0;
  virtual void UngrabHotKey(unsigned modifiers, unsigned virtualKey) = 0;
  // Rings the display's bell (MessageBeep); silent unless the display has one.
  virtual void Bell() {}

  // What lies beyond this process's windows. Each answers nullopt or false when the display
  // cannot do it, and the caller keeps to the virtual screen.

  // The screen's pixels inside a rectangle (screen coordinates, any monitor), rows of
  // 0xFFRRGGBB, other programs' windows included; parts beyond every monitor are `outside`.
  virtual std::optional<std::vector<std::uint32_t>> ReadScreen(const Rect& area, std::uint32_t outside) {
    (void)area, (void)outside;
    return std::nullopt;
  }
  // Input as a person's, to whichever window of any program is under the pointer or has the
  // keyboard. Screen coordinates; button 0 left, 1 right, 2 middle; the wheel in WHEEL_DELTA
  // steps (120 a notch away from the person).
  // The source of the low-level mouse hook (mouse_hook.h) while `on`: each press of the left
  // or right button anywhere waits for RunLowLevelMouseHooks before any window gets it; a
  // swallowed press is followed by its moves and release, any other goes on as if unhooked;
  // other moves reach the hooks too, never swallowed. False when the display cannot (another
  // client holds a button, or other programs' windows would escape it): then no press waits.
  virtual bool HookMouse(bool on) { (void)on; return false; }
  virtual bool SendPointerMove(Point p) { (void)p; return false; }
  virtual bool SendPointerButton(int button, bool down) { (void)button, (void)down; return false; }
  virtual bool SendWheel(int delta) { (void)delta; return false; }
  // A key by its virtual key (modifier keys too); false also when no key of the keyboard has it.
  virtual bool SendKey(unsigned virtualKey, bool down) { (void)virtualKey, (void)down; return false; }
  // A character typed by whatever key types it, a key lent to it when none does.
  virtual bool SendChar(char16_t ch) { (void)ch; return false; }

  // Other programs' windows. The display finds them and keeps the handles standing for them
  // (ForeignWindowSeen below); nullopt or false when it cannot.
  // The top-level window taking the mouse at a screen point: one of this process's, or one
  // standing for another program's; 0 over the bare desktop.
  virtual std::optional<HWND> WindowAt(Point p) { (void)p; return std::nullopt; }
  // Brings the handles of other programs' top-level windows up to date with what is shown now.
  virtual bool FindForeignWindows() { return false; }
  // Readable when what is shown may have changed (the display's connection), until
  // FindForeignWindows has read it; -1 without one.
  virtual int EventsFd() { return -1; }
  // Another program's window holding the keyboard; nullopt when none does (or one of ours).
  virtual std::optional<HWND> ForeignActiveWindow() { return std::nullopt; }
  // Moves and sizes another program's window (SetWindowPos on its handle).
  virtual void PlaceForeignWindow(HWND window, const Rect& bounds) { (void)window, (void)bounds; }
  // Maximizes, minimizes or restores another program's window (ShowWindow on its handle with
  // SW_SHOWMAXIMIZED, SW_MINIMIZE or SW_SHOWMINIMIZED, SW_RESTORE or SW_SHOWNORMAL; the
  // maximizing and restoring ones activate it too). Other commands change nothing there.
  virtual void ShowForeignWindow(HWND window, int command) { (void)window, (void)command; }

  // The shared clipboard. This process emptied its clipboard: the display makes it the owner
  // and answers other programs from ClipboardContents (clipboard.h). Any thread.
  virtual void ClipboardTaken() {}
  // The data of another program owning the shared clipboard, in the formats the display reads
  // (format, bytes as the clipboard keeps them); nullopt when none does or this process does.
  virtual std::optional<std::vector<std::pair<UINT, std::vector<std::uint8_t>>>> ForeignClipboard() {
    return std::nullopt;
  }
};

// The display in use; null while the windows are only in the registry.
std::shared_ptr<Display> CurrentDisplay();
// Installs a display (null: back to the registry alone).
void SetDisplay(std::shared_ptr<Display> display);

// Marks a window of this process as shown by the display: other programs changing its entry
// then post it WM_WINDOWPOSCHANGED, so the change reaches the display.
void SetWindowPresented(HWND window, bool presented);
bool IsWindowPresented(HWND window);

// The display reports what the person or the window manager did: the entry takes the new
// bounds, visibility and state (without telling the display again), and the window's handler
// gets WM_WINDOWPOSCHANGED. Owner thread of the window.
struct DisplayedState {
  Rect bounds;
  bool visible = true;
  bool minimized = false;
  bool maximized = false;
};
void WindowChangedOnDisplay(HWND window, const DisplayedState& state);

// Handles standing for other programs' windows on the display (any thread). They live in the
// window registry like this process's own windows, for this process only: GetClassName,
// GetWindowText, GetWindowRect, IsWindowVisible, EnumWindows and FindWindow answer for them;
// nothing is delivered to them (input reaches them through the display). A window that went
// answers as a closed handle.
struct ForeignWindow {
  std::uint64_t id = 0;  // the display's own name for the window
  std::string className, title;
  Rect bounds;
  bool visible = true;
  bool minimized = false;
  int pid = 0;  // its program's process id where the window names it; 0 otherwise
};
// The handle of a window the display sees (the same one while the window lives), its entry
// brought up to date; 0 when the registry is full.
HWND ForeignWindowSeen(const ForeignWindow& window);
// The window went: its handle is closed.
void ForeignWindowGone(std::uint64_t id);
// Every window not named in `shown` went.
void ForeignWindowsShown(const std::vector<std::uint64_t>& shown);
// The display's stacking of top-level windows, this process's and others', bottom first: a
// window below one before it in the list is raised over it (in its band, top-most or not),
// so hit tests and EnumWindows follow the server.
void TopLevelWindowsStacked(const std::vector<HWND>& bottomFirst);
// These windows in the registry's stacking order, bottom first (the top-most band above the
// rest); handles of no window are left out. A display stacks this process's windows so.
std::vector<HWND> StackedBottomFirst(const std::vector<HWND>& windows);
// The display's name for the window a handle stands for; nullopt for other handles.
std::optional<std::uint64_t> ForeignWindowId(HWND window);
// The window the user's programs of this system activated last (SetForegroundWindow, shown or
// placed as the active one), whatever window of another program holds the keyboard now
// (GetForegroundWindow answers that one): the display gives it the keyboard once it can.
HWND LastActivatedWindow();

}  // namespace platform::win
