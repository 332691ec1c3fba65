#pragma once
// The desktop's input method over XIM (the protocol fcitx5 and IBus speak to X clients),
// through libxcb-imdkit's client. The method named by $XMODIFIERS ("@im=NAME"; the first
// server on the display without one) is joined when it is there or whenever it comes. A key
// press in one of our windows goes to the method first: what it does not take comes back and
// is handled as the key, what it composes comes back as finished text. The method draws its
// pre-edit in its own window (root-window style). Without a method keys go straight on.

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

struct _xcb_xim_t;

namespace platform::x11 {

class InputMethod {
 public:
  struct Handlers {
    // A key press the method gave back (or sent of its own).
    std::function<void(const xcb_key_press_event_t&)> key;
    // Text the method finished (UTF-8), for the window it was typed into.
    std::function<void(xcb_window_t window, const std::string& utf8)> text;
  };

  InputMethod(xcb_connection_t* c, int screen, Handlers handlers);
  ~InputMethod();
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  // The method's own messages; true when the event was one (it goes no further).
  bool Filter(xcb_generic_event_t* event);
  // A key press in one of our windows: true when it went to the method (its answer comes
  // through the handlers), false when it is to be handled as it is (no method yet, or the
  // window's context is still being made).
  bool TakeKeyPress(const xcb_key_press_event_t& event);
  // One of our windows came up: its context is asked for now, so its first key goes to the
  // method too.
  void Prepare(xcb_window_t window);
  // The window is gone: its context goes with it.
  void WindowGone(xcb_window_t window);

 private:
  struct Callbacks;
  _xcb_xim_t* im_ = nullptr;
  Handlers handlers_;
  bool open_ = false;
  // Per window its context (0 while being made).
  std::map<xcb_window_t, std::uint16_t> contexts_;
  std::map<std::uint16_t, xcb_window_t> windows_;
  xcb_window_t focused_ = 0;
};

}  // namespace platform::x11
