// Input and hooks: the pointer and keyboard grabs, the low-level mouse hooks, input sent
// through XTest, hot keys and the keyboard map, keys to the forms.
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <cstdlib>

#include "reply.h"
#include "x_display_state.h"
#include "platform/debug_output.h"
#include "platform/win/input.h"
#include "platform/win/mouse_hook.h"

namespace platform::x11 {

namespace {

// Double clicks: a second press of the same button within this time and distance.
constexpr std::uint32_t kDoubleClickMs = 500;
constexpr int kDoubleClickPixels = 4;

constexpr unsigned MOD_ALT = win::MOD_ALT, MOD_CONTROL = win::MOD_CONTROL, MOD_SHIFT = win::MOD_SHIFT,
                   MOD_WIN = win::MOD_WIN;

unsigned modifiersOf(std::uint16_t state) {
  unsigned m = 0;
  if (state & XCB_MOD_MASK_SHIFT) m |= kShift;
  if (state & XCB_MOD_MASK_CONTROL) m |= kControl;
  if (state & XCB_MOD_MASK_1) m |= kAlt;
  return m;
}

}  // namespace

void XDisplay::State::ungrabKeyboardNow() {
  keyboardGrabbed = keyboardUngrabDue = false;
  keysDownInGrab.clear();
  xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
}

void XDisplay::State::selectRawMotion(bool on) {
  if (!xinputOpcode) return;
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0u};
  xcb_input_xi_select_events(c, screen->root, 1, &mask.head);
  if (!on) rawMoved = false;
}

std::optional<Point> XDisplay::CursorPos() {
  State& s = *s_;
  if (s.gone()) return std::nullopt;
  Reply<xcb_query_pointer_reply_t> r(WaitReply(xcb_query_pointer_reply, s.c, xcb_query_pointer(s.c, s.screen->root)));
  s.queueDrain(weak_from_this());
  if (!r) return std::nullopt;
  const auto [ox, oy] = s.origin();
  return Point{r->root_x - ox, r->root_y - oy};
}

void XDisplay::MoveCursor(Point p) {
  State& s = *s_;
  if (s.gone()) return;
  const auto [ox, oy] = s.origin();
  xcb_warp_pointer(s.c, XCB_NONE, s.screen->root, 0, 0, 0, 0, static_cast<std::int16_t>(p.x + ox),
                   static_cast<std::int16_t>(p.y + oy));
  s.flush(weak_from_this());
}

bool XDisplay::GrabPointer(HWND window) {
  State& s = *s_;
  Window* w = s.find(window);
  if (!w || s.gone()) return false;
  Reply<xcb_grab_pointer_reply_t> r(WaitReply(xcb_grab_pointer_reply, s.c,
      xcb_grab_pointer(s.c, 1, w->x,
                       XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)));
  s.queueDrain(weak_from_this());
  return r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

void XDisplay::UngrabPointer() {
  if (s_->gone()) return;
  xcb_ungrab_pointer(s_->c, XCB_CURRENT_TIME);
  s_->flush(weak_from_this());
}

bool XDisplay::GrabKeyboard() {
  State& s = *s_;
  if (s.gone()) return false;
  // On the root, not the menu's window: a grab ends with its window unmapped, and the menu
  // closes at a key's press, before its release; the root is viewable before the menu is.
  Reply<xcb_grab_keyboard_reply_t> r(WaitReply(
      xcb_grab_keyboard_reply, s.c,
      xcb_grab_keyboard(s.c, 1, s.screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
  s.queueDrain(weak_from_this());
  const bool grabbed = r && r->status == XCB_GRAB_STATUS_SUCCESS;
  if (!grabbed) {
    debugOutput("x11: the keyboard could not be grabbed for a menu (status " +
                std::to_string(r ? r->status : -1) + "): its keys go to the window with the focus");
    return false;
  }
  s.keyboardGrabbed = true;
  s.keyboardUngrabDue = false;
  s.keysDownInGrab.clear();
  return true;
}

void XDisplay::UngrabKeyboard() {
  State& s = *s_;
  if (s.gone() || !s.keyboardGrabbed) return;
  if (!s.keysDownInGrab.empty()) {
    s.keyboardUngrabDue = true;
    return;
  }
  s.ungrabKeyboardNow();
  s.flush(weak_from_this());
}

namespace {

// The modifier states a grab of `mask` takes so that it holds also with Caps Lock and Num Lock
// on (the server compares the whole state).
std::set<std::uint16_t> withLockVariants(std::uint16_t mask, std::uint16_t numLock) {
  std::set<std::uint16_t> variants;
  for (std::uint16_t lock : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK)})
    for (std::uint16_t num : {std::uint16_t(0), numLock}) variants.insert(mask | lock | num);
  return variants;
}

}  // namespace

bool XDisplay::HookMouse(bool on) {
  State& s = *s_;
  if (s.gone()) return false;
  if (!on || s.hooked) {
    if (s.hookGrab) s.hookGrab->Ungrab();
    s.hooked = false;
    s.hookedButton = 0;
    ApplyInputShapesBehind();
    s.selectRawMotion(false);
    s.flush(weak_from_this());
    if (!on) return true;
  }
  if (s.xwayland) {
    if (!std::exchange(s.xwaylandLogged, true))
      debugOutput("x11: XWayland: other programs' native windows escape a grab of the root; the mouse buttons are "
                  "not taken for the hooks");
    return false;
  }
  if (!s.hookGrab) {
    std::weak_ptr<XDisplay> weak = weak_from_this();
    std::string error;
    s.hookGrab = HookGrab::Connect(
        s.name,
        [weak](win::UINT msg, const win::MSLLHOOKSTRUCT& event, bool heard) {
          if (auto self = weak.lock()) self->HookedEvent(msg, event, heard);
        },
        [weak]() -> std::pair<int, int> {
          if (auto self = weak.lock()) return self->s_->origin();
          return {0, 0};
        },
        &error);
    if (!s.hookGrab) {
      debugOutput("x11: the mouse buttons are not taken for the hooks: " + error);
      return false;
    }
  }
  // What this connection sent before (a click replayed through XTest) goes on ungrabbed.
  Reply<xcb_get_input_focus_reply_t> r(WaitReply(xcb_get_input_focus_reply, s.c, xcb_get_input_focus(s.c)));
  s.queueDrain(weak_from_this());
  const std::set<std::uint16_t> variants = withLockVariants(0, s.currentKeyboard()->NumLockMask());
  if (!s.hookGrab->Grab({variants.begin(), variants.end()})) {
    if (!std::exchange(s.grabRefusalLogged, true))
      debugOutput("x11: another client holds a mouse button; the buttons are not taken for the hooks");
    return false;
  }
  s.hooked = true;
  s.selectRawMotion(true);
  s.flush(weak_from_this());
  return true;
}

void XDisplay::HookedEvent(win::UINT msg, const win::MSLLHOOKSTRUCT& event, bool heard) {
  // The grab's thread: the hooks hear it on the loop, after what it handed on before.
  State& s = *s_;
  if (s.loopEnded) return;
  std::weak_ptr<XDisplay> weak = weak_from_this();
  s.loop->post([weak, msg, event, heard] {
    auto self = weak.lock();
    if (!self) return;
    State& s = *self->s_;
    win::MSLLHOOKSTRUCT e = event;
    switch (msg) {
      case win::WM_LBUTTONDOWN:
      case win::WM_RBUTTONDOWN:
        s.hookedButton = msg == win::WM_LBUTTONDOWN ? 1 : 3;
        s.rawMoved = false;
        s.pointerAnswerStale = s.pointerAsked.has_value();  // the press tells where the pointer went
        if (heard) return;
        e.flags |= win::LLMHF_TAKEN;
        break;
      case win::WM_LBUTTONUP:
      case win::WM_RBUTTONUP:
        s.hookedButton = 0;
        self->ApplyInputShapesBehind();
        break;
      default:
        break;
    }
    win::RunLowLevelMouseHooks(msg, e);
  });
}

bool XDisplay::SendPointerMove(Point p) {
  State& s = *s_;
  if (s.gone()) return false;
  const auto [ox, oy] = s.origin();
  if (!s.desktop->FakeMotion(p.x + ox, p.y + oy)) return false;
  s.flush(weak_from_this());
  return true;
}

bool XDisplay::SendPointerButton(int button, bool down) {
  if (s_->gone() || !s_->desktop->FakeButton(button, down)) return false;
  s_->flush(weak_from_this());
  return true;
}

bool XDisplay::SendWheel(int delta) {
  if (s_->gone() || !s_->desktop->FakeWheel(delta)) return false;
  s_->flush(weak_from_this());
  return true;
}

bool XDisplay::SendKey(unsigned virtualKey, bool down) {
  if (s_->gone() || !s_->desktop->FakeKey(*s_->currentKeyboard(), virtualKey, down)) return false;
  s_->flush(weak_from_this());
  return true;
}

bool XDisplay::SendChar(char16_t ch) {
  if (s_->gone() || !s_->desktop->FakeChar(*s_->currentKeyboard(), ch)) return false;
  s_->flush(weak_from_this());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Hot keys

bool XDisplay::GrabHotKey(unsigned modifiers, unsigned virtualKey) {
  State& s = *s_;
  if (s.gone()) return false;
  std::uint16_t mask = 0;
  if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
  const std::shared_ptr<Keyboard> keyboard = s.currentKeyboard();
  if (modifiers & MOD_WIN) {
    if (!keyboard->SuperMask()) return false;
    mask |= keyboard->SuperMask();
  }
  const std::vector<xcb_keycode_t> codes = keyboard->KeyCodes(virtualKey);
  if (codes.empty()) return false;
  const std::set<std::uint16_t> variants = withLockVariants(mask, keyboard->NumLockMask());
  std::vector<std::pair<xcb_keycode_t, std::uint16_t>> taken;
  bool refused = false;
  std::vector<std::pair<xcb_void_cookie_t, std::pair<xcb_keycode_t, std::uint16_t>>> cookies;
  for (xcb_keycode_t code : codes)
    for (std::uint16_t m : variants)
      cookies.push_back({xcb_grab_key_checked(s.c, 1, s.screen->root, m, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                         {code, m}});
  for (auto& [cookie, key] : cookies) {
    if (auto* e = CheckRequest(s.c, cookie)) {
      refused = true;  // another client holds it
      std::free(e);
    } else {
      taken.push_back(key);
    }
  }
  s.queueDrain(weak_from_this());
  if (refused) {
    for (const auto& [code, m] : taken) xcb_ungrab_key(s.c, code, s.screen->root, m);
    s.flush(weak_from_this());
    return false;
  }
  std::lock_guard g(s.m);
  s.grabs[{modifiers, virtualKey}] = std::move(taken);
  return true;
}

void XDisplay::UngrabHotKey(unsigned modifiers, unsigned virtualKey) {
  State& s = *s_;
  std::vector<std::pair<xcb_keycode_t, std::uint16_t>> taken;
  {
    std::lock_guard g(s.m);
    auto it = s.grabs.find({modifiers, virtualKey});
    if (it == s.grabs.end()) return;
    taken = std::move(it->second);
    s.grabs.erase(it);
  }
  if (s.gone()) return;
  for (const auto& [code, m] : taken) xcb_ungrab_key(s.c, code, s.screen->root, m);
  s.flush(weak_from_this());
}

void XDisplay::KeyboardMapChanged() {
  State& s = *s_;
  std::shared_ptr<Keyboard> fresh;
  try {
    fresh = std::make_shared<Keyboard>(s.c);
  } catch (const std::exception& e) {
    debugOutput(std::string("x11: the new keyboard map cannot be read, the old one stays: ") + e.what());
    return;
  }
  std::vector<std::pair<unsigned, unsigned>> hotKeys;
  {
    std::lock_guard g(s.m);
    s.keyboard = std::move(fresh);
    for (const auto& [key, grabs] : s.grabs) hotKeys.push_back(key);
  }
  // The grabs name key codes of the old map.
  for (const auto& [modifiers, virtualKey] : hotKeys) {
    UngrabHotKey(modifiers, virtualKey);
    if (!GrabHotKey(modifiers, virtualKey))
      debugOutput("x11: hot key " + std::to_string(modifiers) + "+" + std::to_string(virtualKey) +
                  " cannot be grabbed with the new keyboard map");
  }
}

void XDisplay::State::deliverKey(const xcb_key_press_event_t& e, bool press) {
  KeyInput in;
  in.down = press;
  in.virtualKey = keyboard->VirtualKey(e.detail);
  in.modifiers = modifiersOf(e.state);
  if (in.down) in.text = keyboard->Text(e.detail, e.state);
  presenter->Key(in);
}

void XDisplay::SyncHookedInput() {
  if (s_->hookGrab && !s_->gone()) s_->hookGrab->Sync();
}

void XDisplay::AskPointerForHooks() {
  State& s = *s_;
  s.rawMoved = false;
  // A taken press's moves come from its grab.
  if (!s.hooked || s.hookedButton) return;
  s.pointerAsked = xcb_query_pointer(s.c, s.screen->root).sequence;
  s.pointerAnswerStale = false;
  s.pointerAwaited = true;
  xcb_flush(s.c);
}

bool XDisplay::TakePointerForHooks() {
  State& s = *s_;
  if (!s.pointerAsked) return false;
  void* answer = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(s.c, *s.pointerAsked, &answer, &error)) return false;
  s.pointerAsked.reset();
  s.pointerAwaited = false;
  std::free(error);
  Reply<xcb_query_pointer_reply_t> p(static_cast<xcb_query_pointer_reply_t*>(answer));
  // Nobody to tell any more, or told already (a press said where the pointer went).
  if (!p || !p->same_screen || s.pointerAnswerStale || !s.hooked || s.hookedButton) return true;
  const auto [ox, oy] = s.origin();
  win::MSLLHOOKSTRUCT event;
  event.pt = {p->root_x - ox, p->root_y - oy};
  event.time = s.rawMoveTime;
  win::RunLowLevelMouseHooks(win::WM_MOUSEMOVE, event);  // never swallowed
  return true;
}

void XDisplay::OnFocus(const xcb_focus_in_event_t* e) {
  State& s = *s_;
  const std::uint8_t type = e->response_type & 0x7F;
  // Only the window's own focus counts: not the pointer's window below a focused root,
  // nor a grab's coming and going (an open menu keeps the typing where it was).
  if (!s.inputMethod || !s.findX(e->event) || e->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL ||
      e->mode == XCB_NOTIFY_MODE_GRAB || e->mode == XCB_NOTIFY_MODE_UNGRAB)
    return;
  if (type == XCB_FOCUS_IN) s.inputMethod->FocusIn(e->event);
  else s.inputMethod->FocusOut(e->event);
}

void XDisplay::OnRawMotion(const xcb_generic_event_t* raw) {
  State& s = *s_;
  auto* e = reinterpret_cast<const xcb_input_raw_motion_event_t*>(raw);
  if (s.xinputOpcode && e->extension == s.xinputOpcode && e->event_type == XCB_INPUT_RAW_MOTION) {
    s.rawMoved = true;
    s.rawMoveTime = e->time;
  }
}

void XDisplay::OnButton(const xcb_button_press_event_t* e) {
  State& s = *s_;
  const std::uint8_t type = e->response_type & 0x7F;
  Window* w = s.findX(e->event);
  if (!w) return;
  const auto [ox, oy] = s.origin();
  MouseInput in;
  in.x = e->root_x - ox;
  in.y = e->root_y - oy;
  in.modifiers = modifiersOf(e->state);
  if (e->detail == 4 || e->detail == 5) {  // the wheel: presses only
    if (type != XCB_BUTTON_PRESS) return;
    in.kind = MouseInput::Wheel;
    in.wheelDelta = e->detail == 4 ? 120 : -120;
  } else if (e->detail >= 1 && e->detail <= 3) {
    in.button = e->detail == 1 ? 0 : e->detail == 3 ? 1 : 2;
    if (type == XCB_BUTTON_PRESS) {
      const bool dbl = !w->lastWasDouble && w->lastPressButton == in.button &&
                       e->time - w->lastPressTime <= kDoubleClickMs &&
                       std::abs(in.x - w->lastPressX) <= kDoubleClickPixels &&
                       std::abs(in.y - w->lastPressY) <= kDoubleClickPixels;
      w->lastWasDouble = dbl;
      w->lastPressTime = e->time;
      w->lastPressButton = in.button;
      w->lastPressX = in.x;
      w->lastPressY = in.y;
      in.kind = dbl ? MouseInput::DoubleClick : MouseInput::Down;
    } else {
      in.kind = MouseInput::Up;
    }
  } else {
    return;
  }
  s.presenter->Mouse(w->handle, in);
}

void XDisplay::OnMotion(const xcb_motion_notify_event_t* e) {
  State& s = *s_;
  Window* w = s.findX(e->event);
  if (!w) return;
  const auto [ox, oy] = s.origin();
  MouseInput in;
  in.kind = MouseInput::Move;
  in.x = e->root_x - ox;
  in.y = e->root_y - oy;
  in.modifiers = modifiersOf(e->state);
  const HWND h = w->handle;
  ShowCursorAt(h, in.x, in.y);
  s.presenter->Mouse(h, in);
}

void XDisplay::OnKey(const xcb_key_press_event_t* e) {
  State& s = *s_;
  const std::uint8_t type = e->response_type & 0x7F;
  const unsigned vk = s.keyboard->VirtualKey(e->detail);
  if (s.keyboardGrabbed) {
    // A menu's grab: every key is the program's, in whichever window it was reported.
    if (type == XCB_KEY_PRESS) s.keysDownInGrab.insert(e->detail);
    else s.keysDownInGrab.erase(e->detail);
    s.deliverKey(*e, type == XCB_KEY_PRESS);
    if (s.keyboardUngrabDue && s.keysDownInGrab.empty()) s.ungrabKeyboardNow();
    return;
  }
  if (e->event == s.screen->root) {
    // A grabbed hot key.
    if (type != XCB_KEY_PRESS) return;
    unsigned mods = 0;
    if (e->state & XCB_MOD_MASK_SHIFT) mods |= MOD_SHIFT;
    if (e->state & XCB_MOD_MASK_CONTROL) mods |= MOD_CONTROL;
    if (e->state & XCB_MOD_MASK_1) mods |= MOD_ALT;
    if (s.keyboard->SuperMask() && (e->state & s.keyboard->SuperMask())) mods |= MOD_WIN;
    win::PressHotKey(mods, vk);
    return;
  }
  if (!s.findX(e->event)) return;
  // A key goes to the input method first; it comes back when the method leaves it.
  if (s.inputMethod && s.inputMethod->TakeKey(*e)) return;
  s.deliverKey(*e, type == XCB_KEY_PRESS);
}

}  // namespace platform::x11
