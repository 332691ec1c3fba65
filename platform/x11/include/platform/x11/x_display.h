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
#include <string>
#include <vector>

#include "platform/main_loop.h"
#include "platform/win/display.h"

namespace platform::x11 {

using win::HWND;
using win::Point;
using win::Rect;

// How a window is shown, as the form layer describes it.
struct Look {
  std::string className;
  bool framed = false;  // managed by the window manager; else override-redirect
  // The frame the form paints itself (left, top, right, bottom): the X window is the rest.
  int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  bool stayOnTop = false;
  bool toolWindow = false;        // utility window, not on the taskbar
  bool inputTransparent = false;  // the mouse passes through the whole window
  std::optional<std::uint32_t> keyRgb;  // pixels of this 0xRRGGBB colour are left out
  // The visible part in window coordinates (a window region); nullopt: all of it.
  std::optional<std::vector<Rect>> region;
};

// Modifier bits of input events.
enum Modifier : unsigned { kShift = 1, kControl = 2, kAlt = 4 };

struct MouseInput {
  enum Kind { Down, Up, Move, DoubleClick, Wheel } kind = Move;
  int button = 0;  // 0 left, 1 right, 2 middle
  int x = 0, y = 0;  // screen coordinates
  unsigned modifiers = 0;
  int wheelDelta = 0;  // +120 away from the person, -120 towards
};

struct KeyInput {
  bool down = true;
  unsigned virtualKey = 0;  // 0 for keys without one
  unsigned modifiers = 0;
  std::u16string text;  // what the key types with the layout and modifiers, on presses
};

// The pointer's shape over a window: a standard one (the cursor font), or a picture of the
// program's own (ARGB, through RENDER) when `picture` is set.
struct Cursor {
  enum Standard { Arrow, Blank, Cross, IBeam, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, HSplit, VSplit, Wait, AppStart, Hand };
  Standard standard = Arrow;
  // The picture's identity: the same picture becomes one X cursor, made once.
  std::shared_ptr<const void> picture;
  std::vector<std::uint32_t> argb;  // rows of 0xAARRGGBB, not premultiplied
  int width = 0, height = 0, hotX = 0, hotY = 0;
};

// The form layer: what a window looks like and where its input goes. Runs on the loop thread.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // nullopt: the window is not shown on the display (not a form, or gone).
  virtual std::optional<Look> LookOf(HWND window) = 0;
  // Calls `use` with the window's pixels (its whole bounds, rows of 0xAARRGGBB, `stride` bytes
  // apart), painted first when needed; nothing when it has none.
  using PixelUse = std::function<void(const std::uint32_t* pixels, int width, int height, int stride)>;
  virtual void WithPixels(HWND window, const PixelUse& use) = 0;
  virtual void Mouse(HWND window, const MouseInput& input) = 0;
  virtual void Key(const KeyInput& input) = 0;
  // The cursor due over the window at a screen point.
  virtual Cursor CursorAt(HWND window, int x, int y) {
    (void)window, (void)x, (void)y;
    return {};
  }
  // The connection to the server is lost (logged already).
  virtual void Lost() = 0;
};

class XDisplay : public win::Display, public std::enable_shared_from_this<XDisplay> {
 public:
  // Connects to the named display (empty: $DISPLAY); null, with the reason in `error`, when
  // the server does not answer or lacks what is needed. The socket is watched by `loop`.
  static std::shared_ptr<XDisplay> Connect(const std::string& name, MainLoop& loop, Presenter& presenter,
                                           std::string* error = nullptr);
  ~XDisplay() override;

  // win::Display. Any thread: what concerns the shown windows is done on the loop thread.
  void WindowChanged(HWND window) override;
  void WindowDestroyed(HWND window) override;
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
  // A synchronous passive grab of buttons 1 and 3 on the root (with Caps and Num Lock too):
  // each press waits for the process's low-level hooks, then goes on to the window below
  // (ReplayPointer) or is swallowed (AsyncPointer; its moves and release go to the hooks). An
  // answer that has not come within kHookAnswerMs lets the press through. False when another
  // client holds one of the buttons.
  static constexpr int kHookAnswerMs = 200;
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
  std::optional<HWND> ForeignActiveWindow() override;
  void PlaceForeignWindow(HWND window, const Rect& bounds) override;
  // The CLIPBOARD selection (see clipboard.h in this folder). Any thread.
  void ClipboardTaken() override;
  std::optional<std::vector<std::pair<win::UINT, std::vector<std::uint8_t>>>> ForeignClipboard() override;

  // While a popup is open: every press and release of the pointer goes to its window (those
  // outside in its coordinates), so a click elsewhere closes it. False when the server refused.
  bool GrabPointer(HWND window);
  void UngrabPointer();

  // A cursor changed: the windows under the pointer take the cursor due there now. Any thread.
  void CursorsChanged();

  // The window's pixels changed (all, or within `rect`, coordinates of the X window): one
  // flush is scheduled on the loop, and it compares and sends only the changed parts.
  void Invalidate(HWND window);
  void Invalidate(HWND window, const Rect& rect);
  // Sends the pixels of every window that needs it now.
  void Flush();
  // Handles what the server sent; the loop calls it when the socket is readable.
  void ProcessEvents();
  // Waits until the server handled every request sent so far, then handles its events.
  void Sync();

  // The X window showing a window; 0 while it has none.
  xcb_window_t XWindow(HWND window) const;
  // The part of the window's pixels sent by the last flush that found any changed (window
  // coordinates of the X window); empty before the first.
  Rect LastSent(HWND window) const;
  bool Composited() const;
  bool Lost() const;
  xcb_connection_t* Connection() const;
  xcb_window_t Root() const;

  struct State;

 private:
  // A press (or the release of a swallowed press) of button 1 or 3 grabbed on the root.
  void HookedButton(bool press, int button, int rootX, int rootY, std::uint32_t time);
  XDisplay() = default;
  // The keyboard map changed (another layout): keys are read anew and hot keys grabbed again.
  void KeyboardMapChanged();
  // Sends the window's pixels and shapes where they differ from what the server has (mapped
  // or about to be).
  void SendPixels(HWND window);
  // The window shows the cursor due at a screen point (loop thread).
  void ShowCursorAt(HWND window, int x, int y);
  std::unique_ptr<State> s_;
};

}  // namespace platform::x11
