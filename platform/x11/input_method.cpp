#include "input_method.h"

#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::x11 {

namespace {
constexpr std::uint32_t kOverTheSpot = XCB_IM_PreeditPosition | XCB_IM_StatusNothing;
constexpr std::uint32_t kRootWindow = XCB_IM_PreeditNothing | XCB_IM_StatusNothing;

// The styles of an XIMStyles value: a count, two unused bytes, then the styles. Read from the
// method's bytes: the count is checked against the length.
std::vector<std::uint32_t> readStyles(const std::uint8_t* value, std::size_t length) {
  std::vector<std::uint32_t> styles;
  if (!value || length < 4) return styles;
  std::uint16_t count = 0;
  std::memcpy(&count, value, 2);
  for (std::size_t i = 0; i < count && 4 + 4 * (i + 1) <= length; ++i) {
    std::uint32_t style = 0;
    std::memcpy(&style, value + 4 + 4 * i, 4);
    styles.push_back(style);
  }
  return styles;
}
}  // namespace

struct InputMethod::Callbacks {
  static InputMethod& self(void* data) { return *static_cast<InputMethod*>(data); }

  static void opened(xcb_xim_t*, void* data) {
    self(data).open_ = true;
    self(data).askStyles();
  }

  static void styles(xcb_xim_t*, xcb_im_get_im_values_reply_fr_t* reply, void* data) {
    learnStyles(self(data), reply);
    self(data).replied();
  }

  // The styles the method offers (none known without a reply): contexts can be made now.
  static void learnStyles(InputMethod& method, const xcb_im_get_im_values_reply_fr_t* reply) {
    method.style_ = kRootWindow;
    if (reply)
      for (std::uint32_t i = 0; i < reply->im_attribute_returned.size; ++i) {
        const xcb_im_ximattribute_fr_t& a = reply->im_attribute_returned.items[i];
        for (std::uint32_t style : readStyles(a.value, a.value_length))
          if (style == kOverTheSpot) method.style_ = kOverTheSpot;
      }
    method.ready_ = true;
    // Keys typed meanwhile wait behind the contexts of their windows (and the focus of one).
    method.sendBeforeWaiting([&method] {
      for (xcb_window_t window : std::exchange(method.waiting_, {})) method.makeContext(window);
    });
  }

  static void made(xcb_xim_t* im, xcb_xic_t ic, void* data) {
    InputMethod& method = self(data);
    if (!method.making_) return method.replied();
    const xcb_window_t window = *method.making_;
    method.making_.reset();
    auto it = method.contexts_.find(window);
    if (it == method.contexts_.end()) {  // the window went meanwhile
      if (ic) method.send([&method, ic] { return xcb_xim_destroy_ic(method.im_, ic, &Callbacks::destroyed, &method); });
    } else if (ic) {
      it->second.ic = ic;
      method.windows_[ic] = window;
    }  // refused (no context): the window's keys go on as they are
    method.replied();
  }

  static void spotSet(xcb_xim_t*, xcb_xic_t, void* data) { self(data).replied(); }
  static void answered(xcb_xim_t*, xcb_xic_t, xcb_im_get_ic_values_reply_fr_t*, void* data) { self(data).replied(); }
  static void destroyed(xcb_xim_t*, xcb_xic_t, void* data) { self(data).replied(); }

  static void forwarded(xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* event, void* data) {
    if (event) self(data).handBack({*event, 0, std::nullopt});
  }

  static void committed(xcb_xim_t* im, xcb_xic_t ic, std::uint32_t flag, char* str, std::uint32_t length,
                        std::uint32_t*, std::size_t, void* data) {
    InputMethod& method = self(data);
    if (!(flag & XCB_XIM_LOOKUP_CHARS) || !str || length == 0) return;
    auto it = method.windows_.find(ic);
    if (it == method.windows_.end()) return;
    std::string utf8;
    if (xcb_xim_get_encoding(im) == XCB_XIM_UTF8_STRING) {
      utf8.assign(str, length);
    } else {
      std::size_t made = 0;
      char* converted = xcb_compound_text_to_utf8(str, length, &made);
      if (!converted) return;  // nothing readable in it
      utf8.assign(converted, made);
      std::free(converted);
    }
    method.handBack({{}, it->second, std::move(utf8)});
  }

  static void disconnected(xcb_xim_t*, void* data) {
    // The method went: its contexts with it; a method that comes back is joined again and our
    // windows get contexts anew.
    InputMethod& method = self(data);
    method.open_ = false;
    method.ready_ = false;
    for (const auto& [window, context] : method.contexts_) method.waiting_.insert(window);
    method.contexts_.clear();
    method.windows_.clear();
    method.making_.reset();
    // No reply comes now: what waited goes (keys as they are, the rest finds no context).
    method.awaiting_ = false;
    method.overdue_ = false;
    method.sendWaiting();
  }
};

InputMethod::InputMethod(xcb_connection_t* c, int screen, Handlers handlers) : handlers_(std::move(handlers)) {
  xcb_compound_text_init();
  im_ = xcb_xim_create(c, screen, nullptr);  // the method $XMODIFIERS names
  if (!im_) return;
  static const xcb_xim_im_callback callbacks = [] {
    xcb_xim_im_callback cb{};
    cb.forward_event = &Callbacks::forwarded;
    cb.commit_string = &Callbacks::committed;
    cb.disconnected = &Callbacks::disconnected;
    return cb;
  }();
  xcb_xim_set_im_callback(im_, &callbacks, this);
  xcb_xim_set_use_utf8_string(im_, true);
  // auto_connect: joins the method now or once it announces itself.
  xcb_xim_open(im_, &Callbacks::opened, true, this);
}

InputMethod::~InputMethod() {
  if (!im_) return;
  xcb_xim_close(im_);
  xcb_xim_destroy(im_);
}

bool InputMethod::Filter(xcb_generic_event_t* event) {
  if (!im_) return false;
  ++inLibrary_;
  const bool taken = xcb_xim_filter_event(im_, event);
  --inLibrary_;
  deliverHandedBack();
  return taken;
}

void InputMethod::handBack(HandedBack item) {
  handedBack_.push_back(std::move(item));
  deliverHandedBack();
}

void InputMethod::deliverHandedBack() {
  // Inside the library's call the method still awaits its sync reply, which the library sends
  // only once the call returns: what it gave back is handled after that.
  if (inLibrary_) return;
  // One at a time from the front: a handler may run a loop (a box) that hands back more, which
  // a call below this one delivers in turn.
  while (!handedBack_.empty()) {
    HandedBack item = std::move(handedBack_.front());
    handedBack_.pop_front();
    if (item.text) {
      if (handlers_.text) handlers_.text(item.window, *item.text);
    } else if (handlers_.key) {
      handlers_.key(item.key);
    }
  }
}

void InputMethod::send(std::function<bool()> step) {
  steps_.push_back({std::move(step), std::nullopt});
  sendWaiting();
}

void InputMethod::sendKey(const xcb_key_press_event_t& event) {
  // One the method cannot take goes on as it is.
  steps_.push_back({[this, event] {
                      auto copy = event;
                      auto it = contexts_.find(event.event);
                      if (!open_ || it == contexts_.end() || !it->second.ic ||
                          !xcb_xim_forward_event(im_, it->second.ic, &copy)) {
                        handBack({event, 0, std::nullopt});
                      }
                      return false;
                    },
                    event});
  sendWaiting();
}

void InputMethod::sendBeforeWaiting(const std::function<void()>& sending) {
  std::deque<Step> behind = std::exchange(steps_, {});
  sending();
  for (auto& step : behind) steps_.push_back(std::move(step));
  sendWaiting();
}

void InputMethod::replied() {
  awaiting_ = false;
  overdue_ = false;
  sendWaiting();
}

void InputMethod::sendWaiting() {
  if (sending_) return;  // the running loop takes the new step in turn
  sending_ = true;
  while (!awaiting_ && !steps_.empty()) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.run()) awaitReply();
  }
  sending_ = false;
}

void InputMethod::awaitReply() {
  awaiting_ = true;
  answerDue_ = nowMs() + kAnswerPatienceMs;
  if (handlers_.remindAfter) handlers_.remindAfter(kAnswerPatienceMs);
}

void InputMethod::Remind() {
  if (!awaiting_ || overdue_) return;
  const Millis left = answerDue_ - nowMs();
  if (left > 0) {
    if (handlers_.remindAfter) handlers_.remindAfter(left);
    return;
  }
  // A frozen method would hold the person's typing for ever: the method counts as gone until
  // it answers, while the rest waits for that answer.
  overdue_ = true;
  passWaitingKeys();
}

void InputMethod::passWaitingKeys() {
  std::deque<Step> waiting = std::exchange(steps_, {});
  std::deque<Step> kept;
  for (Step& step : waiting) {
    if (!step.key)
      kept.push_back(std::move(step));
    else
      handBack({*step.key, 0, std::nullopt});
  }
  for (Step& step : steps_) kept.push_back(std::move(step));  // asked for by a key's handling
  steps_ = std::move(kept);
}

void InputMethod::askStyles() {
  // Over the spot where the method offers it, so its window follows the caret.
  send([this] {
    if (xcb_xim_get_im_values(im_, &Callbacks::styles, this, XCB_XIM_XNQueryInputStyle, nullptr)) return true;
    Callbacks::learnStyles(*this, nullptr);
    return false;
  });
}

void InputMethod::Prepare(xcb_window_t window) {
  if (!im_ || contexts_.count(window)) return;
  if (!ready_) {
    waiting_.insert(window);
    return;
  }
  makeContext(window);
}

void InputMethod::makeContext(xcb_window_t window) {
  if (contexts_.count(window)) return;
  contexts_[window];  // being made
  send([this, window] {
    auto it = contexts_.find(window);
    if (it == contexts_.end() || !open_) return false;  // the window or the method went meanwhile
    Context& context = it->second;
    making_ = window;
    xcb_window_t w = window;
    bool asked = false;
    if (style_ == kOverTheSpot) {
      int x = 0, y = 0;
      if (handlers_.caret && handlers_.caret(window, x, y)) context = {0, true, x, y};
      const xcb_point_t spot{static_cast<std::int16_t>(context.spotX), static_cast<std::int16_t>(context.spotY)};
      xcb_xim_nested_list preedit = xcb_xim_create_nested_list(im_, XCB_XIM_XNSpotLocation, &spot, nullptr);
      asked = xcb_xim_create_ic(im_, &Callbacks::made, this, XCB_XIM_XNInputStyle, &style_, XCB_XIM_XNClientWindow,
                                &w, XCB_XIM_XNFocusWindow, &w, XCB_XIM_XNPreeditAttributes, &preedit, nullptr);
      std::free(preedit.data);
    } else {
      asked = xcb_xim_create_ic(im_, &Callbacks::made, this, XCB_XIM_XNInputStyle, &style_, XCB_XIM_XNClientWindow,
                                &w, XCB_XIM_XNFocusWindow, &w, nullptr);
    }
    if (!asked) {
      making_.reset();
      contexts_.erase(window);
    }
    return asked;
  });
  // The focused window's context takes the focus once made, before the keys typed meanwhile.
  if (window == focused_) focusContext(window);
}

void InputMethod::focusContext(xcb_window_t window) {
  // The context may still be being made: the step behind its making finds it made.
  send([this, window] {
    auto it = contexts_.find(window);
    if (!open_ || focused_ != window || it == contexts_.end() || !it->second.ic) return false;
    xcb_xim_set_ic_focus(im_, it->second.ic);
    sendBeforeWaiting([this, window] { sendSpot(window); });
    return false;
  });
}

void InputMethod::FocusIn(xcb_window_t window) {
  if (!im_) return;
  if (focused_ && focused_ != window) FocusOut(focused_);
  focused_ = window;
  if (contexts_.count(window))
    focusContext(window);
  else
    Prepare(window);  // its making focuses it
}

void InputMethod::FocusOut(xcb_window_t window) {
  if (!im_ || focused_ != window) return;
  focused_ = 0;
  auto it = contexts_.find(window);
  if (!open_ || it == contexts_.end() || !it->second.ic) return;
  const std::uint16_t ic = it->second.ic;
  send([this, ic] {
    if (open_) xcb_xim_unset_ic_focus(im_, ic);
    return false;
  });
}

void InputMethod::sendSpot(xcb_window_t window) {
  auto it = contexts_.find(window);
  if (it == contexts_.end() || style_ != kOverTheSpot || !it->second.ic || !handlers_.caret) return;
  Context& context = it->second;
  int x = 0, y = 0;
  if (!handlers_.caret(window, x, y)) return;
  if (context.hasSpot && context.spotX == x && context.spotY == y) return;
  context.hasSpot = true;
  context.spotX = x;
  context.spotY = y;
  const std::uint16_t ic = context.ic;
  send([this, ic, x, y] {
    if (!open_ || !windows_.count(ic)) return false;
    const xcb_point_t spot{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    xcb_xim_nested_list preedit = xcb_xim_create_nested_list(im_, XCB_XIM_XNSpotLocation, &spot, nullptr);
    const bool asked =
        xcb_xim_set_ic_values(im_, ic, &Callbacks::spotSet, this, XCB_XIM_XNPreeditAttributes, &preedit, nullptr);
    std::free(preedit.data);
    return asked;
  });
}

void InputMethod::FollowCaret() {
  if (!im_ || !open_ || !focused_) return;
  sendSpot(focused_);
}

bool InputMethod::TakeKey(const xcb_key_press_event_t& event) {
  if (!im_ || !open_ || overdue_) return false;
  const xcb_window_t window = event.event;
  // A key in a window that never told of its focus (no FocusIn yet) focuses its context, and
  // one whose context is still being made (or was not asked for yet) waits behind its making.
  if (focused_ != window) FocusIn(window);
  Prepare(window);
  sendSpot(window);
  // The key goes after what waits before it.
  sendKey(event);
  return true;
}

void InputMethod::WindowGone(xcb_window_t window) {
  waiting_.erase(window);
  if (focused_ == window) focused_ = 0;
  auto it = contexts_.find(window);
  if (it == contexts_.end()) return;
  if (im_ && open_ && it->second.ic) {
    const std::uint16_t ic = it->second.ic;
    windows_.erase(ic);
    // The method may still be giving back keys of this context (a box closed by the key it
    // gave back, whose release follows), each answered with a sync reply: a question on the
    // context goes first, answered after them, and the context goes only then. Destroyed before
    // those replies, fcitx5 waited for them for good and gave no key back to any window again.
    send([this, ic] {
      return open_ && xcb_xim_get_ic_values(im_, ic, &Callbacks::answered, this, XCB_XIM_XNFilterEvents, nullptr);
    });
    send([this, ic] { return open_ && xcb_xim_destroy_ic(im_, ic, &Callbacks::destroyed, this); });
  }
  contexts_.erase(it);
}

}  // namespace platform::x11
