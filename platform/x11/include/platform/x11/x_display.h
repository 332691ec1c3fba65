#pragma once
// This process's windows on an X server (xcb). Each window the form layer presents becomes an
// X window painted from its pixels; the server's input, hot keys, monitors and pointer come
// back through the window layer (platform/win/display.h) and the form layer's Presenter.
//
// xcb, not Xlib: errors come back per request (a hot key another client holds, a window that
// went), and a lost server is a state the program sees, not an exit. No X error ends the
// process: errors are logged, and a lost connection is logged once and reported to the
// presenter.
//
// Coordinates: the screen of the window layer has the primary monitor's top-left at (0, 0);
// root coordinates are shifted by the primary monitor's position.

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/main_loop.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/presenter.h"

namespace platform::x11 {

using win::HWND;
using win::Point;
using win::Rect;

using win::Cursor;
using win::KeyInput;
using win::Look;
using win::MouseInput;
using win::Presenter;
using win::kAlt;
using win::kControl;
using win::kShift;

class XDisplay : public win::PresentingDisplay, public std::enable_shared_from_this<XDisplay> {
 public:
  // Connects to the named display (empty: $DISPLAY); null, with the reason in `error`, when
  // the server does not answer or lacks what is needed. The socket is watched by `loop`.
  static std::shared_ptr<XDisplay> Connect(const std::string& name, MainLoop& loop, Presenter& presenter,
                                           std::string* error = nullptr);
  ~XDisplay() override;

  // win::Display. Any thread: what concerns the shown windows is done on the loop thread.
  void WindowChanged(HWND window) override;
  void WindowDestroyed(HWND window) override;
  // Our window stacked as the registry now has it (a framed one's request goes to its manager).
  void Restack(HWND window, Stacking where, HWND sibling) override;
  std::vector<Rect> Monitors() override;
  std::optional<Rect> WorkArea() override;
  std::optional<Point> CursorPos() override;
  void MoveCursor(Point p) override;
  void Activate(HWND window) override;
  bool GrabHotKey(unsigned modifiers, unsigned virtualKey) override;
  void UngrabHotKey(unsigned modifiers, unsigned virtualKey) override;
  // The desktop beyond this program's windows: the root's pixels (MIT-SHM where the server
  // shares memory), input through XTest to any client's window, the XKB bell. Any thread.
  void Bell() override;
  std::optional<std::vector<std::uint32_t>> ReadScreen(const Rect& area, std::uint32_t outside) override;
  // A synchronous passive grab of buttons 1 and 3 on the root (with Caps and Num Lock too),
  // held on an X connection and a thread of its own (hook_grab.h), so no press waits for the
  // loop: each is judged there (the newest hook's judge, or its procedure asked on its thread)
  // and goes on to the window below (ReplayPointer) or is swallowed (AsyncPointer; the hooks
  // hear it, its moves and release on the loop, in order). An answer that has not come within
  // kHookAnswerMs of the press's own time lets it through. A second button during a taken press
  // is swallowed and ignored. Other moves come to the hooks by XInput2 raw motion (a burst read
  // at once is one move), never swallowed. False when another client holds one of the buttons,
  // and under XWayland (logged once), where other programs' native windows escape the grab:
  // there the overlay takes every press itself.
  static constexpr int kHookAnswerMs = 200;
  // Keys wait at most so long behind an answer the desktop's input method owes (the making of
  // their window's context among others): past it they go on as they are, and so does every key
  // after them until the method answers.
  static constexpr int kInputMethodPatienceMs = 3000;
  bool HookMouse(bool on) override;
  bool SendPointerMove(Point p) override;
  bool SendPointerButton(int button, bool down) override;
  bool SendWheel(int delta) override;
  bool SendKey(unsigned virtualKey, bool down) override;
  bool SendChar(char16_t ch) override;
  // Other clients' top-level windows (the client inside a manager's frame): class from
  // WM_CLASS, title from _NET_WM_NAME or WM_NAME, stacking from the manager's client list or
  // the root's children. Any thread.
  std::optional<HWND> WindowAt(Point p) override;
  bool FindForeignWindows() override;
  int EventsFd() override;
  std::optional<HWND> ForeignActiveWindow() override;
  void PlaceForeignWindow(HWND window, const Rect& bounds) override;
  // Asked of the window manager (_NET_WM_STATE, WM_CHANGE_STATE, mapping an icon); without
  // one only the activation is done.
  void ShowForeignWindow(HWND window, int command) override;
  // The CLIPBOARD selection (see clipboard.h in this folder). Any thread.
  void ClipboardTaken() override;
  std::optional<std::vector<std::pair<win::UINT, std::vector<std::uint8_t>>>> ForeignClipboard() override;

  // win::PresentingDisplay. The pointer grab sends presses outside the popup in its
  // coordinates. An invalidated window schedules one flush on the loop, which compares and
  // sends only the changed parts.
  bool GrabPointer(HWND window) override;
  void UngrabPointer() override;
  // The keys go around the input method while grabbed (a menu's letters are no text).
  bool GrabKeyboard() override;
  void UngrabKeyboard() override;
  void CursorsChanged() override;
  void Invalidate(HWND window) override;
  void Invalidate(HWND window, const Rect& rect) override;
  void Flush() override;
  // Waits until the server handled every request sent so far and has drawn again, from the
  // kept pixels, what its Expose events named; the other events wait for the loop.
  void RepaintExposed() override;
  // Handles what the server sent; the loop calls it when the socket is readable.
  void ProcessEvents();
  // Waits until the server handled every request sent so far, then handles its events.
  void Sync();
  // Returns once the hooks' grab has answered every press the server sent it before the call
  // and handed what it took to the loop (which runs it next): input a test sent through the
  // server has then reached the loop as it would the person's.
  void SyncHookedInput();

  // The X window showing a window; 0 while it has none.
  xcb_window_t XWindow(HWND window) const;
  // The part of the window's pixels sent by the last flush that found any changed (window
  // coordinates of the X window); empty before the first.
  Rect LastSent(HWND window) const;
  bool Composited() const override;
  // The server announced itself as XWayland when the display connected (see ScopedXWaylandMarker).
  bool UnderXWayland() const;
  bool Lost() const;
  xcb_connection_t* Connection() const;
  xcb_window_t Root() const;

  struct State;

 private:
  // A press (or the release of a swallowed press) of button 1 or 3 grabbed on the root.
  // An event the hooks' grab took (its thread): the hooks hear it on the loop.
  void HookedEvent(win::UINT msg, const win::MSLLHOOKSTRUCT& event, bool heard);
  // The raw moves read since the last one become one move to the hooks, to where the pointer
  // is then: the server is asked, and its answer taken on a later round of the loop (true when
  // it came), so the loop never waits for it.
  void AskPointerForHooks();
  bool TakePointerForHooks();
  // The input shapes held back while a taken press held the pointer follow the windows' pixels.
  void ApplyInputShapesBehind();
  XDisplay() = default;
  // The keyboard map changed (another layout): keys are read anew and hot keys grabbed again.
  void KeyboardMapChanged();
  // Sends the window's pixels and shapes where they differ from what the server has (mapped
  // or about to be).
  void SendPixels(HWND window);
  // The window shows the cursor due at a screen point (loop thread).
  void ShowCursorAt(HWND window, int x, int y);
  // The next event to handle, read ahead or from the server (null when none is left); the
  // hooks hear of raw moves between batches.
  xcb_generic_event_t* NextEvent();
  // The server's events, as ProcessEvents hands them on (loop thread).
  void OnExpose(const xcb_expose_event_t* e);
  void OnConfigure(const xcb_configure_notify_event_t* e);
  void OnMap(const xcb_map_notify_event_t* e);
  void OnUnmap(const xcb_unmap_notify_event_t* e);
  void OnFocus(const xcb_focus_in_event_t* e);
  void OnDestroy(const xcb_destroy_notify_event_t* e);
  void OnProperty(const xcb_generic_event_t* e);
  void OnRawMotion(const xcb_generic_event_t* e);
  void OnClientMessage(const xcb_client_message_event_t* e);
  void OnButton(const xcb_button_press_event_t* e);
  void OnMotion(const xcb_motion_notify_event_t* e);
  void OnKey(const xcb_key_press_event_t* e);
  // Keyboard map changes, monitors' changes (RandR).
  void OnOtherEvent(const xcb_generic_event_t* e);
  std::unique_ptr<State> s_;
};

// XWayland is told by the extension it announces, "XWAYLAND", read when a display connects.
// Tests on another server stand in for XWayland by naming an extension that server has.
class ScopedXWaylandMarker {
 public:
  explicit ScopedXWaylandMarker(std::string extension);
  ~ScopedXWaylandMarker();
  ScopedXWaylandMarker(const ScopedXWaylandMarker&) = delete;
  ScopedXWaylandMarker& operator=(const ScopedXWaylandMarker&) = delete;

 private:
  std::string previous_;
};

// The program's choice at start-up, before its first form: its windows go to the X server
// $DISPLAY names (none when unset: they stay on the virtual screen).
void UseDisplayFromEnvironment();
// The same for a named server; empty: none, though vcl::ConnectDisplay can still connect one.
void UseDisplay(const std::string& name);
// The X display in use; null while the windows are not on one.
std::shared_ptr<XDisplay> CurrentXDisplay();
// The program's icon (PNG bytes, kept by the program for its life) on every window it shows
// from now on, as _NET_WM_ICON: the window manager and task bars show it (the desktop file's
// icon names the same picture). Decoded at the first window; a picture that does not decode is
// left out (logged).
void SetProgramIcon(std::span<const std::uint8_t> png);

}  // namespace platform::x11
