#pragma once
// A display that shows this process's windows from their pixels (platform/x11 implements one
// over an X server), and the form layer's side of it (Presenter): what a window looks like,
// its pixels, and where the display's input goes.
//
// The program chooses its display at start-up (ChooseDisplay; platform/x11's
// UseDisplayFromEnvironment); the form layer connects when it makes its first window. Without
// a choice the windows stay on the virtual screen: libraries and tests reach no server unless
// they connect to one themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/main_loop.h"
#include "platform/win/display.h"

namespace platform::win {

// How a window is shown, as the form layer describes it.
struct Look {
  std::string className;
  bool framed = false;  // managed by the window manager; else override-redirect
  // The frame the form paints itself (left, top, right, bottom): the shown window is the rest.
  int insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
  bool stayOnTop = false;
  bool toolWindow = false;        // utility window, not on the taskbar
  bool inputTransparent = false;  // the mouse passes through the whole window
  bool noActivate = false;        // showing or clicking it never takes the keyboard focus
  bool dialogFrame = false;       // framed without minimize, maximize or sizing (a dialog)
  bool popup = false;             // a menu or a combo box's list: above our dialogs too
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

// The pointer's shape over a window: a standard one, or a picture of the program's own (ARGB)
// when `picture` is set.
struct Cursor {
  enum Standard { Arrow, Blank, Cross, IBeam, SizeAll, SizeNESW, SizeNS, SizeNWSE, SizeWE, HSplit, VSplit, Wait, AppStart, Hand };
  Standard standard = Arrow;
  // The picture's identity: the same picture becomes one cursor of the display, made once.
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
  // Calls `use` with the window's pixels (its whole bounds, rows of premultiplied 0xAARRGGBB,
  // `stride` bytes apart), painted first when needed; nothing when it has none.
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

// A display showing the form layer's windows. Any thread unless said otherwise.
class PresentingDisplay : public Display {
 public:
  // The window's pixels changed (all, or within `rect`, coordinates of the shown window, the
  // frame the display draws left out): the display sends the changed parts soon.
  virtual void Invalidate(HWND window) = 0;
  virtual void Invalidate(HWND window, const Rect& rect) = 0;
  // Sends the pixels of every window that needs it now.
  virtual void Flush() = 0;
  // Paints again now, from the pixels kept, the parts of the windows that the display lost
  // until now (a closed popup uncovered them), before the caller goes on: what it then reads
  // of the screen shows the windows, not what lay over them. Loop thread.
  virtual void RepaintExposed() {}
  // A cursor changed: the windows under the pointer take the cursor due there now.
  virtual void CursorsChanged() = 0;
  // While a popup is open: every press and release of the pointer goes to its window, so a
  // click elsewhere closes it. False when the display refused.
  virtual bool GrabPointer(HWND window) = 0;
  virtual void UngrabPointer() = 0;
  // While a menu is open: every key goes to the program, whichever window (another program's
  // too) has the keyboard, as menus take the keys on a desktop. False when the display refused.
  // The keys held as the grab ends are released into the grab.
  virtual bool GrabKeyboard() { return false; }
  virtual void UngrabKeyboard() {}
  // Whether windows' alpha blends them over what lies below (a compositing manager runs).
  virtual bool Composited() const = 0;
};

// Connects to the named display, its socket watched by `loop`; null, with the reason in
// `error`, when it does not answer.
using DisplayConnector = std::shared_ptr<PresentingDisplay> (*)(const std::string& name, MainLoop& loop,
                                                              Presenter& presenter, std::string* error);
// What the program chose: how to connect, and the display its windows go to (empty: none
// yet; the form layer may still connect to a named one).
struct DisplayChoice {
  DisplayConnector connect = nullptr;
  std::string name;
};
void ChooseDisplay(DisplayChoice choice);
// The choice made; `connect` null when the program chose none.
DisplayChoice ChosenDisplay();

}  // namespace platform::win
