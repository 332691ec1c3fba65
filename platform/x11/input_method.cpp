#include "input_method.h"

#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>

#include <cstdlib>

namespace platform::x11 {

struct InputMethod::Callbacks {
  static InputMethod& self(void* data) { return *static_cast<InputMethod*>(data); }

  static void opened(xcb_xim_t*, void* data) { self(data).open_ = true; }

  static void made(xcb_xim_t* im, xcb_xic_t ic, void* data) {
    auto* request = static_cast<std::pair<InputMethod*, xcb_window_t>*>(data);
    InputMethod& method = *request->first;
    const xcb_window_t window = request->second;
    delete request;
    auto it = method.contexts_.find(window);
    if (it == method.contexts_.end()) {  // the window went meanwhile
      xcb_xim_destroy_ic(im, ic, nullptr, nullptr);
      return;
    }
    it->second = ic;
    method.windows_[ic] = window;
  }

  static void forwarded(xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* event, void* data) {
    if (event && self(data).handlers_.key) self(data).handlers_.key(*event);
  }

  static void committed(xcb_xim_t* im, xcb_xic_t ic, std::uint32_t flag, char* str, std::uint32_t length,
                        std::uint32_t*, std::size_t, void* data) {
    InputMethod& method = self(data);
    if (!(flag & XCB_XIM_LOOKUP_CHARS) || !str || length == 0) return;
    auto it = method.windows_.find(ic);
    if (it == method.windows_.end() || !method.handlers_.text) return;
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
    method.handlers_.text(it->second, utf8);
  }

  static void disconnected(xcb_xim_t*, void* data) {
    // The method went: its contexts with it; a method that comes back is joined again.
    InputMethod& method = self(data);
    method.open_ = false;
    method.contexts_.clear();
    method.windows_.clear();
    method.focused_ = 0;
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

bool InputMethod::Filter(xcb_generic_event_t* event) { return im_ && xcb_xim_filter_event(im_, event); }

void InputMethod::Prepare(xcb_window_t window) {
  if (!im_ || !open_ || contexts_.count(window)) return;
  contexts_[window] = 0;
  std::uint32_t style = XCB_IM_PreeditNothing | XCB_IM_StatusNothing;
  auto* request = new std::pair<InputMethod*, xcb_window_t>(this, window);
  if (!xcb_xim_create_ic(im_, &Callbacks::made, request, XCB_XIM_XNInputStyle, &style, XCB_XIM_XNClientWindow, &window,
                         XCB_XIM_XNFocusWindow, &window, nullptr)) {
    delete request;
    contexts_.erase(window);
  }
}

bool InputMethod::TakeKeyPress(const xcb_key_press_event_t& event) {
  if (!im_ || !open_) return false;
  const xcb_window_t window = event.event;
  auto it = contexts_.find(window);
  if (it == contexts_.end() || it->second == 0) {
    // Until the window's context is made its keys go on as they are.
    Prepare(window);
    return false;
  }
  const xcb_xic_t ic = it->second;
  if (focused_ != window) {
    if (auto old = contexts_.find(focused_); old != contexts_.end() && old->second) xcb_xim_unset_ic_focus(im_, old->second);
    xcb_xim_set_ic_focus(im_, ic);
    focused_ = window;
  }
  auto copy = event;
  return xcb_xim_forward_event(im_, ic, &copy);
}

void InputMethod::WindowGone(xcb_window_t window) {
  auto it = contexts_.find(window);
  if (it == contexts_.end()) return;
  if (im_ && open_ && it->second) {
    windows_.erase(it->second);
    xcb_xim_destroy_ic(im_, it->second, nullptr, nullptr);
  }
  contexts_.erase(it);
  if (focused_ == window) focused_ = 0;
}

}  // namespace platform::x11
