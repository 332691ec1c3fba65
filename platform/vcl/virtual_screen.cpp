#include "platform/vcl/virtual_screen.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"
#include "platform/gdiplus/region.h"
#include "platform/utf.h"
#include "platform/vcl/forms.h"
#include "platform/clock.h"
#include "platform/win/display.h"
#include "platform/win/ime.h"
#include "popup_window.h"
#include "platform/win/mouse_hook.h"
#include "platform/win/screen.h"

namespace vcl {

namespace gdip = platform::gdiplus;
namespace win = platform::win;

namespace {

std::unique_ptr<gdip::Bitmap>& desktopPicture() {
  static std::unique_ptr<gdip::Bitmap> picture;
  return picture;
}

// The mouse's state between injected events.
struct MouseState {
  HWND capture = 0;  // the window that took the press
  TShiftState buttons;
};

MouseState& mouse() {
  static MouseState state;
  return state;
}

// Which virtual keys are held, by the keys delivered so far.
std::array<std::atomic<bool>, 256>& keysDown() {
  static std::array<std::atomic<bool>, 256> keys{};
  return keys;
}

void setKeyDown(std::uint16_t key, bool down) {
  if (key < keysDown().size()) keysDown()[key].store(down);
}

// Whether the form shows a pixel at a point of its window (window coordinates).
bool showsPixel(TCustomForm& form, int wx, int wy) {
  if (const gdip::Region* region = form.WindowRegion();
      region && !region->isInfinite() && !region->isVisible({wx + 0.5f, wy + 0.5f}))
    return false;
  if (form.TransparentColor()) {
    const auto px = form.ShownPixel(wx, wy);
    if (px && (*px & 0xFFFFFFu) == (ColorToArgb(form.TransparentColorValue()) & 0xFFFFFFu)) return false;
  }
  return true;
}

TShiftState buttonFlag(TMouseButton button) {
  return {button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle};
}

TCustomForm* formAt(int x, int y, int& cx, int& cy, HWND window) {
  TCustomForm* form = FindForm(window);
  if (!form) return nullptr;
  const win::Rect r = win::GetWindowRect(window);
  const TRect in = form->NonClientInsets();
  cx = x - r.left - in.Left;
  cy = y - r.top - in.Top;
  return form;
}

TCustomForm* keyTarget() {
  HWND fg = win::GetForegroundWindow();
  if (TCustomForm* f = FindForm(fg); f && f->Visible()) return f;
  // Without a foreground form of ours, the topmost visible one.
  for (HWND w : win::EnumWindows())
    if (TCustomForm* f = FindForm(w); f && f->Visible()) return f;
  return nullptr;
}

// The foreground window when it has no form here: keys reach it as window messages.
HWND foreignKeyWindow() {
  const HWND fg = win::GetForegroundWindow();
  return fg && !FindForm(fg) && win::IsWindowVisible(fg) ? fg : 0;
}

// The window keys reach: a foreground window without a form here, else the key target's.
HWND keyWindow() {
  if (const HWND w = foreignKeyWindow()) return w;
  TCustomForm* form = keyTarget();
  return form ? form->Handle() : 0;
}

// The recorder in place, guarded: input may be injected from any thread.
struct Recording {
  std::mutex m;
  bool active = false;
  std::vector<InjectedInput> inputs;
};

Recording& recording() {
  static Recording r;
  return r;
}

// Whether a recorder is in place: the window input went to is looked up only then (on a
// display the lookup asks the server).
bool recordingActive() {
  Recording& r = recording();
  std::lock_guard g(r.m);
  return r.active;
}

void record(InjectedInput input) {
  Recording& r = recording();
  std::lock_guard g(r.m);
  if (r.active) r.inputs.push_back(input);
}

// The window the input went to, for the recorder: looked up only while one is in place.
HWND recordedWindowAt(int x, int y) { return recordingActive() ? WindowFromScreenPoint(x, y) : 0; }
HWND recordedKeyWindow() { return recordingActive() ? keyWindow() : 0; }

// MAKELPARAM of a point in the window's client area (a bare window has no frame).
LPARAM pointParam(HWND w, int x, int y) {
  const win::Rect r = win::GetWindowRect(w);
  return win::MakeLParam(x - r.left, y - r.top);
}

// The MK_ flags of wParam: the buttons held and Shift/Ctrl (a window of another program
// reads Alt from the key state).
WPARAM keyStateParam(TShiftState s) { return ShiftToMouseKeys(s) & 0xFFFF; }

UINT buttonMessage(TMouseButton button, bool down) {
  switch (button) {
    case mbLeft: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case mbRight: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case mbMiddle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return 0;
}

// A window that takes the mouse but has no form here gets it posted.
void postMouse(HWND w, UINT msg, TShiftState held, int x, int y) {
  if (w && !FindForm(w)) win::PostMessage(w, msg, keyStateParam(held), pointParam(w, x, y));
}

// The window registered for touch under a screen point: the deepest windowed control of the
// form there (or the form) whose window is registered; 0 when none.
HWND touchWindowAt(int x, int y) {
  const HWND top = WindowFromScreenPoint(x, y);
  int cx = 0, cy = 0;
  TCustomForm* form = formAt(x, y, cx, cy, top);
  if (!form) return top && win::IsTouchWindow(top) ? top : 0;
  TControl* c = form->ControlAtPos(cx, cy);
  for (; c && c != form; c = c->Parent())
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated() && win::IsTouchWindow(w->Handle()))
      return w->Handle();
  return form->HandleAllocated() && win::IsTouchWindow(form->Handle()) ? form->Handle() : 0;
}

// The display that sends injected input through its server, to any program's window; null on
// the virtual screen. Input carrying extra information (a pen's number, touch promoted to the
// mouse) has no way through a server and stays on the virtual screen.
std::shared_ptr<win::Display> inputDisplay(LPARAM extraInfo = 0) { return extraInfo ? nullptr : win::CurrentDisplay(); }

// The pointer moved by the display to a point and a button pressed or released there.
bool displayButton(TMouseButton button, bool down, int x, int y) {
  auto d = inputDisplay();
  return d && d->SendPointerMove({x, y}) && d->SendPointerButton(button == mbLeft ? 0 : button == mbRight ? 1 : 2, down);
}

// Set while the last key sent through the display types its character itself: the character
// sent next with it (SendKey, SendKeys) is not typed a second time.
thread_local bool keyTypesItsChar = false;
// Set while SendMouseInput injects: its events reach the low-level hooks marked injected.
thread_local bool injectingInput = false;

// The process's low-level mouse hooks see the event first (the pointer already at its point);
// true when one swallowed it.
bool hooked(UINT msg, int x, int y, LPARAM extraInfo, int wheelDelta = 0) {
  if (!win::LowLevelMouseHookInstalled()) return false;
  win::MSLLHOOKSTRUCT event;
  event.pt = {x, y};
  event.mouseData = static_cast<std::uint32_t>(static_cast<std::uint16_t>(wheelDelta)) << 16;
  event.flags = injectingInput ? win::LLMHF_INJECTED : 0;
  event.time = static_cast<std::uint32_t>(platform::nowMs());
  event.dwExtraInfo = static_cast<std::uintptr_t>(extraInfo);
  return win::RunLowLevelMouseHooks(msg, event);
}

// lParam of WM_KEYDOWN / WM_KEYUP: repeat count 1; previous state and transition set on up.
constexpr LPARAM kKeyDownParam = 1;
constexpr LPARAM kKeyUpParam = static_cast<LPARAM>(0xC0000001u);

}  // namespace

InjectedInputRecorder::InjectedInputRecorder() {
  Recording& r = recording();
  std::lock_guard g(r.m);
  r.active = true;
  r.inputs.clear();
}

InjectedInputRecorder::~InjectedInputRecorder() {
  Recording& r = recording();
  std::lock_guard g(r.m);
  r.active = false;
  r.inputs.clear();
}

std::vector<InjectedInput> InjectedInputRecorder::Inputs() const {
  Recording& r = recording();
  std::lock_guard g(r.m);
  return r.inputs;
}

void InjectedInputRecorder::Clear() {
  Recording& r = recording();
  std::lock_guard g(r.m);
  r.inputs.clear();
}

std::string InjectedInputRecorder::Describe() const {
  std::string out;
  auto point = [](const InjectedInput& i) { return std::to_string(i.x) + "," + std::to_string(i.y); };
  auto button = [](TMouseButton b) { return b == mbLeft ? "L " : b == mbRight ? "R " : "M "; };
  for (const InjectedInput& i : Inputs()) {
    if (!out.empty()) out += ' ';
    switch (i.kind) {
      case InjectedInput::KeyDown: out += "v" + std::to_string(i.key); break;
      case InjectedInput::KeyUp: out += "^" + std::to_string(i.key); break;
      case InjectedInput::Char:
        out += i.key < 0x80 ? "'" + std::string(1, static_cast<char>(i.key)) : "'U+" + std::to_string(i.key);
        break;
      case InjectedInput::MouseMove: out += "move " + point(i); break;
      case InjectedInput::MouseDown: out += std::string("down ") + button(i.button) + point(i); break;
      case InjectedInput::MouseUp: out += std::string("up ") + button(i.button) + point(i); break;
      case InjectedInput::MouseWheel: out += "wheel " + std::to_string(i.delta); break;
    }
  }
  return out;
}

void SetDesktopPicture(const gdip::Bitmap* picture) {
  desktopPicture() = picture ? std::make_unique<gdip::Bitmap>(*picture) : nullptr;
}

gdip::Bitmap CaptureScreen(bool includeLayered) {
  const win::Rect s = win::GetScreenRect();
  return CaptureScreen(s.left, s.top, s.width(), s.height(), includeLayered);
}

gdip::Bitmap CaptureScreen(int left, int top, int width, int height, bool includeLayered) {
  width = std::max(1, width);
  height = std::max(1, height);
  gdip::Bitmap shot(width, height);
  // On a display the real screen: every program's windows, ours as the server shows them.
  if (auto display = win::CurrentDisplay())
    if (auto pixels = display->ReadScreen({left, top, left + width, top + height}, ColorToArgb(clBackground));
        pixels && pixels->size() == static_cast<std::size_t>(width) * height) {
      auto dst = shot.lockBits(gdip::Bitmap::LockWrite);
      for (int y = 0; y < height; ++y)
        std::copy_n(pixels->data() + static_cast<std::size_t>(y) * width, width, &dst.at(0, y));
      return shot;
    }
  const win::Rect screen = win::GetScreenRect();
  auto dst = shot.lockBits(gdip::Bitmap::LockReadWrite);
  {
    // The desktop: its picture stretched over the screen (nearest pixel), else its colour.
    const std::uint32_t plain = ColorToArgb(clBackground);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) dst.at(x, y) = plain;
    if (const auto& desk = desktopPicture()) {
      auto pic = desk->lockBits(gdip::Bitmap::LockRead);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const int sx = left + x - screen.left, sy = top + y - screen.top;
          if (sx < 0 || sy < 0 || sx >= screen.width() || sy >= screen.height()) continue;
          dst.at(x, y) = pic.at(int(std::int64_t(sx) * pic.width() / screen.width()),
                                int(std::int64_t(sy) * pic.height() / screen.height())) |
                         0xFF000000u;
        }
    }
  }
  // Windows, bottom of the z-order first.
  std::vector<HWND> windows = win::EnumWindows();
  std::reverse(windows.begin(), windows.end());
  for (HWND w : windows) {
    TCustomForm* form = FindForm(w);
    if (!form || !win::IsWindowVisible(w)) continue;
    if (!includeLayered && (form->AlphaBlend() || form->TransparentColor())) continue;
    gdip::Bitmap* surface = form->Surface();
    if (!surface) continue;
    const win::Rect r = win::GetWindowRect(w);
    const std::uint32_t alpha = win::GetWindowAlpha(w);
    if (alpha == 0) continue;
    const bool keyed = form->TransparentColor();
    const std::uint32_t key = ColorToArgb(form->TransparentColorValue()) & 0xFFFFFFu;
    // The region as a mask of the window's pixels.
    std::vector<std::uint8_t> mask;
    const int sw = surface->width(), sh = surface->height();
    if (const gdip::Region* region = form->WindowRegion(); region && !region->isInfinite()) {
      mask.assign(static_cast<std::size_t>(sw) * sh, 0);
      for (const gdip::RectF& s : region->scans()) {
        const int x0 = std::max(0, int(s.X)), x1 = std::min(sw, int(s.X + s.Width));
        const int y0 = std::max(0, int(s.Y)), y1 = std::min(sh, int(s.Y + s.Height));
        for (int y = y0; y < y1; ++y)
          std::fill(mask.begin() + static_cast<std::ptrdiff_t>(y) * sw + x0,
                    mask.begin() + static_cast<std::ptrdiff_t>(y) * sw + std::max(x0, x1), 1);
      }
    }
    auto src = surface->lockBits(gdip::Bitmap::LockRead);
    const int x0 = std::max(r.left, left), x1 = std::min({r.right, left + width, r.left + sw});
    const int y0 = std::max(r.top, top), y1 = std::min({r.bottom, top + height, r.top + sh});
    for (int y = y0; y < y1; ++y) {
      const int wy = y - r.top;
      for (int x = x0; x < x1; ++x) {
        const int wx = x - r.left;
        if (!mask.empty() && !mask[static_cast<std::size_t>(wy) * sw + wx]) continue;
        const std::uint32_t s = src.at(wx, wy);
        if (keyed && (s & 0xFFFFFFu) == key) continue;
        const std::uint32_t a = ((s >> 24) * alpha + 127) / 255;
        if (a == 0) continue;
        std::uint32_t& d = dst.at(x - left, y - top);
        if (a == 255) {
          d = s | 0xFF000000u;
          continue;
        }
        auto mix = [a](std::uint32_t sc, std::uint32_t dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
        const std::uint32_t rr = mix((s >> 16) & 0xFF, (d >> 16) & 0xFF);
        const std::uint32_t gg = mix((s >> 8) & 0xFF, (d >> 8) & 0xFF);
        const std::uint32_t bb = mix(s & 0xFF, d & 0xFF);
        d = 0xFF000000u | (rr << 16) | (gg << 8) | bb;
      }
    }
  }
  return shot;
}

HWND WindowFromScreenPoint(int x, int y) {
  for (const win::ShownWindow& w : win::ShownWindowsAt({x, y})) {
    TCustomForm* form = FindForm(w.handle);
    if (!form) return w.handle;  // another program's window: its shape is not known here
    if (form->ExStyle() & WS_EX_TRANSPARENT) continue;
    if (w.alpha == 0) continue;
    if (!showsPixel(*form, x - w.bounds.left, y - w.bounds.top)) continue;
    return w.handle;
  }
  return 0;
}

void DeliverMouseMove(HWND window, int x, int y, TShiftState shift) {
  int cx = 0, cy = 0;
  TShiftState s = shift;
  for (auto b : {ssLeft, ssRight, ssMiddle})
    if (mouse().buttons.Contains(b)) s.Include(b);
  if (TCustomForm* form = formAt(x, y, cx, cy, window)) form->DispatchMouseMove(s, cx, cy);
  else postMouse(window, WM_MOUSEMOVE, s, x, y);
}

void DeliverMouseDown(HWND window, TMouseButton button, int x, int y, TShiftState shift) {
  mouse().capture = window;
  mouse().buttons = buttonFlag(button);
  if (window && !(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) win::SetForegroundWindow(window);
  int cx = 0, cy = 0;
  if (TCustomForm* form = formAt(x, y, cx, cy, window)) form->DispatchMouseDown(button, shift, cx, cy);
  else
    postMouse(window, buttonMessage(button, true), TShiftState::FromBits(shift.ToBits() | mouse().buttons.ToBits()),
              x, y);
}

void DeliverMouseUp(HWND window, TMouseButton button, int x, int y, TShiftState shift) {
  mouse().capture = 0;
  mouse().buttons = {};
  int cx = 0, cy = 0;
  if (TCustomForm* form = formAt(x, y, cx, cy, window)) form->DispatchMouseUp(button, shift, cx, cy);
  else postMouse(window, buttonMessage(button, false), shift, x, y);
}

void DeliverDoubleClick(HWND window, TMouseButton button, int x, int y, TShiftState shift) {
  mouse().capture = window;
  mouse().buttons = buttonFlag(button);
  int cx = 0, cy = 0;
  if (TCustomForm* form = formAt(x, y, cx, cy, window)) form->DispatchDblClick(button, shift, cx, cy);
}

void DeliverMouseWheel(HWND window, int delta, int x, int y, TShiftState shift) {
  int cx = 0, cy = 0;
  if (TCustomForm* form = formAt(x, y, cx, cy, window)) form->DispatchMouseWheel(shift, delta, cx, cy);
  // The wheel message carries the delta in the high word and screen coordinates.
  else if (window)
    win::PostMessage(window, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16, win::MakeLParam(x, y));
}

void SendMouseMove(int x, int y, TShiftState shift, LPARAM extraInfo) {
  if (auto d = inputDisplay(extraInfo); d && d->SendPointerMove({x, y})) {
    record({InjectedInput::MouseMove, 0, mbLeft, x, y, 0, recordedWindowAt(x, y), extraInfo});
    return;
  }
  win::SetCursorPos(x, y);
  if (hooked(win::WM_MOUSEMOVE, x, y, extraInfo)) return;
  const HWND w = mouse().capture ? mouse().capture : WindowFromScreenPoint(x, y);
  const win::Point at = win::GetCursorPos();
  record({InjectedInput::MouseMove, 0, mbLeft, at.x, at.y, 0, w, extraInfo});
  win::ScopedMessageExtraInfo info(extraInfo);
  DeliverMouseMove(w, x, y, shift);
}

void SendMouseDown(TMouseButton button, int x, int y, TShiftState shift, LPARAM extraInfo) {
  if (!extraInfo && displayButton(button, true, x, y)) {
    record({InjectedInput::MouseDown, 0, button, x, y, 0, recordedWindowAt(x, y), extraInfo});
    return;
  }
  win::SetCursorPos(x, y);
  if (hooked(buttonMessage(button, true), x, y, extraInfo)) {
    record({InjectedInput::MouseDown, 0, button, x, y, 0, 0, extraInfo});
    return;
  }
  const HWND w = WindowFromScreenPoint(x, y);
  const win::Point at = win::GetCursorPos();
  record({InjectedInput::MouseDown, 0, button, at.x, at.y, 0, w, extraInfo});
  win::ScopedMessageExtraInfo info(extraInfo);
  DeliverMouseDown(w, button, x, y, shift);
}

void SendMouseUp(TMouseButton button, int x, int y, TShiftState shift, LPARAM extraInfo) {
  if (!extraInfo && displayButton(button, false, x, y)) {
    record({InjectedInput::MouseUp, 0, button, x, y, 0, recordedWindowAt(x, y), extraInfo});
    return;
  }
  win::SetCursorPos(x, y);
  if (hooked(buttonMessage(button, false), x, y, extraInfo)) {
    record({InjectedInput::MouseUp, 0, button, x, y, 0, 0, extraInfo});
    return;
  }
  const HWND w = mouse().capture ? mouse().capture : WindowFromScreenPoint(x, y);
  const win::Point at = win::GetCursorPos();
  record({InjectedInput::MouseUp, 0, button, at.x, at.y, 0, w, extraInfo});
  win::ScopedMessageExtraInfo info(extraInfo);
  DeliverMouseUp(w, button, x, y, shift);
}

void SendMouseClick(TMouseButton button, int x, int y, TShiftState shift, LPARAM extraInfo) {
  SendMouseDown(button, x, y, shift, extraInfo);
  SendMouseUp(button, x, y, shift, extraInfo);
}

void SendMouseDoubleClick(int x, int y, TShiftState shift) {
  SendMouseClick(mbLeft, x, y, shift);
  if (inputDisplay()) {  // the server's second click makes the double click
    SendMouseClick(mbLeft, x, y, shift);
    return;
  }
  win::SetCursorPos(x, y);
  DeliverDoubleClick(WindowFromScreenPoint(x, y), mbLeft, x, y, shift);
  SendMouseUp(mbLeft, x, y, shift);
}

void SendMouseWheel(int delta, int x, int y, TShiftState shift) {
  if (auto d = inputDisplay(); d && d->SendPointerMove({x, y}) && d->SendWheel(delta)) {
    record({InjectedInput::MouseWheel, 0, mbLeft, x, y, delta, recordedWindowAt(x, y)});
    return;
  }
  win::SetCursorPos(x, y);
  if (hooked(WM_MOUSEWHEEL, x, y, 0, delta)) return;
  const HWND w = WindowFromScreenPoint(x, y);
  const win::Point at = win::GetCursorPos();
  record({InjectedInput::MouseWheel, 0, mbLeft, at.x, at.y, delta, w});
  DeliverMouseWheel(w, delta, x, y, shift);
}

void SendMouseDrag(TMouseButton button, const std::vector<std::pair<int, int>>& points, TShiftState shift,
                   LPARAM extraInfo) {
  if (points.empty()) return;
  SendMouseDown(button, points.front().first, points.front().second, shift, extraInfo);
  for (std::size_t i = 1; i < points.size(); ++i)
    SendMouseMove(points[i].first, points[i].second, shift, extraInfo);
  SendMouseUp(button, points.back().first, points.back().second, shift, extraInfo);
}

void SendTouch(const std::vector<TouchContact>& contacts) {
  if (contacts.empty()) return;
  const HWND target = touchWindowAt(contacts.front().x, contacts.front().y);
  const int scale = win::LogPixelsScale();
  // Hundredths of a physical pixel: a program unaware of DPI sees logical points scaled up.
  auto physical = [scale](int v) { return static_cast<std::int32_t>(scale > 125 ? std::int64_t(v) * scale : std::int64_t(v) * 100); };
  std::vector<win::TOUCHINPUT> records;
  for (const TouchContact& c : contacts) {
    win::TOUCHINPUT t;
    t.x = physical(c.x);
    t.y = physical(c.y);
    t.dwID = c.id;
    t.dwFlags = c.flags;
    t.dwTime = static_cast<std::uint32_t>(platform::nowMs());
    records.push_back(t);
  }
  // The primary contact as mouse input, marked as made from touch.
  std::function<void()> promote;
  for (const TouchContact& c : contacts) {
    if (!(c.flags & win::TOUCHEVENTF_PRIMARY)) continue;
    promote = [c] {
      if (c.flags & win::TOUCHEVENTF_DOWN) SendMouseDown(mbLeft, c.x, c.y, {}, win::kTouchMouseSignature);
      else if (c.flags & win::TOUCHEVENTF_UP) SendMouseUp(mbLeft, c.x, c.y, {}, win::kTouchMouseSignature);
      else if (c.flags & win::TOUCHEVENTF_MOVE) SendMouseMove(c.x, c.y, {ssLeft}, win::kTouchMouseSignature);
    };
    break;
  }
  if (target && win::PostTouchInput(target, records, promote)) return;
  if (promote) promote();
}

void SendGesture(const win::GESTUREINFO& gesture) {
  if (const HWND target = touchWindowAt(gesture.ptsLocationX, gesture.ptsLocationY)) win::PostGesture(target, gesture);
}

bool IsKeyDown(std::uint16_t key) { return key < keysDown().size() && keysDown()[key].load(); }

void DeliverKeyDown(std::uint16_t key, TShiftState shift) {
  setKeyDown(key, true);
  // An open menu takes the keys before any window.
  if (detail::TPopupWindow* menu = detail::KeyPopup()) {
    const TFormHandlerScope handling(menu);
    menu->TakeKey(key, shift);
  } else if (const HWND w = foreignKeyWindow()) {
    // With Alt held and no Ctrl, Windows posts the system-key form.
    const bool sys = shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
    win::PostMessage(w, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, key, kKeyDownParam);
  } else if (TCustomForm* form = keyTarget()) {
    form->DispatchKeyDown(key, shift);
  }
}

void DeliverKeyUp(std::uint16_t key, TShiftState shift) {
  setKeyDown(key, false);
  if (detail::KeyPopup()) return;
  if (const HWND w = foreignKeyWindow()) {
    const bool sys = (shift.Contains(ssAlt) || key == VK_MENU) && !shift.Contains(ssCtrl);
    win::PostMessage(w, sys ? WM_SYSKEYUP : WM_KEYUP, key, kKeyUpParam);
  } else if (TCustomForm* form = keyTarget()) {
    form->DispatchKeyUp(key, shift);
  }
}

void DeliverChar(char16_t ch) {
  if (detail::KeyPopup()) return;
  if (const HWND w = foreignKeyWindow()) win::PostMessage(w, WM_CHAR, ch, kKeyDownParam);
  else if (TCustomForm* form = keyTarget()) form->DispatchKeyPress(ch);
}

void SendKeyDown(std::uint16_t key, TShiftState shift) {
  record({InjectedInput::KeyDown, key, mbLeft, 0, 0, 0, recordedKeyWindow()});
  keyTypesItsChar = false;
  if (auto d = inputDisplay(); d && key && d->SendKey(key, true)) {
    setKeyDown(key, true);
    keyTypesItsChar = key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU;
    return;
  }
  DeliverKeyDown(key, shift);
}

void SendKeyUp(std::uint16_t key, TShiftState shift) {
  record({InjectedInput::KeyUp, key, mbLeft, 0, 0, 0, recordedKeyWindow()});
  keyTypesItsChar = false;
  if (auto d = inputDisplay(); d && key && d->SendKey(key, false)) {
    setKeyDown(key, false);
    return;
  }
  DeliverKeyUp(key, shift);
}

void SendChar(char16_t ch) {
  record({InjectedInput::Char, static_cast<std::uint16_t>(ch), mbLeft, 0, 0, 0, recordedKeyWindow()});
  if (std::exchange(keyTypesItsChar, false)) return;
  if (auto d = inputDisplay(); d && d->SendChar(ch)) return;
  DeliverChar(ch);
}

void SendKey(std::uint16_t key, TShiftState shift, char16_t ch) {
  SendKeyDown(key, shift);
  if (ch) SendChar(ch);
  SendKeyUp(key, shift);
}

void SendText(const std::string& utf8) {
  if (inputDisplay()) {
    // The display's keyboard types each character with the keys (Shift among them) it needs.
    keyTypesItsChar = false;
    for (char16_t ch : platform::utf8ToUtf16(utf8)) SendChar(ch);
    return;
  }
  for (char16_t ch : platform::utf8ToUtf16(utf8)) {
    // The key of a letter or digit is its upper-case character; others send VK 0.
    std::uint16_t key = 0;
    if (ch >= u'a' && ch <= u'z') key = static_cast<std::uint16_t>(ch - u'a' + u'A');
    if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u' ') key = ch;
    if (ch == u'\r' || ch == u'\n') {
      key = VK_RETURN;
      ch = u'\r';
    }
    if (key)
      SendKey(key, {}, ch);
    else
      SendChar(ch);
  }
}

void SendImeResult(const std::string& utf8) {
  const std::u16string units = platform::utf8ToUtf16(utf8);
  const WPARAM last = units.empty() ? 0 : units.back();
  if (const HWND w = foreignKeyWindow()) {
    win::ImeSetResultString(w, utf8);
    win::PostMessage(w, win::WM_IME_COMPOSITION, last, win::GCS_RESULTSTR);
    return;
  }
  TCustomForm* form = keyTarget();
  if (!form) return;
  TWinControl* target = form->ActiveControl() ? form->ActiveControl() : form;
  const HWND window = target->Handle();
  win::ImeSetResultString(window, utf8);
  target->Perform(win::WM_IME_COMPOSITION, last, win::GCS_RESULTSTR);
  win::ImeSetResultString(window, "");
}

void SendMouseInput(unsigned flags, int dx, int dy, int data) {
  const bool outer = std::exchange(injectingInput, true);
  struct Restore {
    bool outer;
    ~Restore() { injectingInput = outer; }
  } restore{outer};
  if (flags & MOUSEEVENTF_MOVE) {
    int x = 0, y = 0;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      // Normalised coordinates, 0..65535 across the primary screen.
      const win::Rect s = win::GetScreenRect();
      auto toPixel = [](int d, int size) {
        const std::int64_t v = std::clamp<std::int64_t>(d, 0, 65535);
        return static_cast<int>((v * (size - 1) + 32767) / 65535);
      };
      x = s.left + toPixel(dx, s.width());
      y = s.top + toPixel(dy, s.height());
    } else {
      const win::Point p = win::GetCursorPos();
      x = p.x + dx;
      y = p.y + dy;
    }
    SendMouseMove(x, y);
  }
  const win::Point p = win::GetCursorPos();
  if (flags & MOUSEEVENTF_LEFTDOWN) SendMouseDown(mbLeft, p.x, p.y);
  if (flags & MOUSEEVENTF_LEFTUP) SendMouseUp(mbLeft, p.x, p.y);
  if (flags & MOUSEEVENTF_RIGHTDOWN) SendMouseDown(mbRight, p.x, p.y);
  if (flags & MOUSEEVENTF_RIGHTUP) SendMouseUp(mbRight, p.x, p.y);
  if (flags & MOUSEEVENTF_MIDDLEDOWN) SendMouseDown(mbMiddle, p.x, p.y);
  if (flags & MOUSEEVENTF_MIDDLEUP) SendMouseUp(mbMiddle, p.x, p.y);
  if (flags & MOUSEEVENTF_WHEEL) SendMouseWheel(data, p.x, p.y);
}

}  // namespace vcl
