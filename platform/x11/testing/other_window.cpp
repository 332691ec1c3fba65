#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/x11_testing/display_harness.h"

namespace platform::x11::testing {

OtherWindow::OtherWindow(Display& display, const Rect& bounds, Colour colour, const std::string& className,
                         const std::string& title, Frame frame)
    : display_(display) {
  c_ = xcb_connect(display.name().c_str(), nullptr);
  if (xcb_connection_has_error(c_)) {
    ADD_FAILURE() << "another client cannot connect to " << display.name();
    return;
  }
  window_ = xcb_generate_id(c_);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  const bool managed = display.windowManagerRunning();
  const std::uint32_t values[] = {colour, managed ? 0u : 1u,
                                  XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_KEY_PRESS |
                                      XCB_EVENT_MASK_KEY_RELEASE};
  xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<std::int16_t>(bounds.left),
                    static_cast<std::int16_t>(bounds.top), static_cast<std::uint16_t>(bounds.width()),
                    static_cast<std::uint16_t>(bounds.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const std::string cls = className + '\0' + className + '\0';
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(cls.size()), cls.data());
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(title.size()), title.data());
  // The place is the person's own choice: a manager keeps it.
  std::uint32_t hints[18] = {1 | 2};  // USPosition | USSize
  hints[1] = static_cast<std::uint32_t>(bounds.left);
  hints[2] = static_cast<std::uint32_t>(bounds.top);
  hints[3] = static_cast<std::uint32_t>(bounds.width());
  hints[4] = static_cast<std::uint32_t>(bounds.height());
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                      hints);
  if (managed && frame == Frame::kUndecorated) {
    // _MOTIF_WM_HINTS: decorations given, none.
    const char* name = "_MOTIF_WM_HINTS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> motif(
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    const std::uint32_t none[5] = {2, 0, 0, 0, 0};
    if (motif) xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, motif->atom, motif->atom, 32, 5, none);
  }
  xcb_map_window(c_, window_);
  xcb_flush(c_);
  const bool shown = display.waitUntil([&] {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window_), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  });
  if (!shown) ADD_FAILURE() << "the other window was not shown";
  if (!display.server().composited()) return;
  // Its colour on the screen: a compositing manager shows it a moment after the map.
  const int x = std::clamp((bounds.left + bounds.right) / 2, 0, Display::kWidth - 1);
  const int y = std::clamp((bounds.top + bounds.bottom) / 2, 0, Display::kHeight - 1);
  display.waitUntil([&] { return display.pixel(x, y) == (colour & 0xFFFFFF); }, std::chrono::seconds(2));
}

OtherWindow::~OtherWindow() {
  if (c_) xcb_disconnect(c_);
}

void OtherWindow::read() {
  if (!c_ || xcb_connection_has_error(c_)) return;
  // A round trip: every event the server made before it is read.
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
    const std::uint8_t type = raw->response_type & 0x7F;
    auto* e = reinterpret_cast<xcb_button_press_event_t*>(raw);  // key events share its layout
    if (type < XCB_KEY_PRESS || type > XCB_BUTTON_RELEASE || e->event != window_) continue;
    std::string word;
    switch (type) {
      case XCB_BUTTON_PRESS:
        ++presses_;
        word = "down " + std::to_string(e->detail) + " " + std::to_string(e->event_x) + "," + std::to_string(e->event_y);
        break;
      case XCB_BUTTON_RELEASE:
        ++releases_;
        word = "up " + std::to_string(e->detail) + " " + std::to_string(e->event_x) + "," + std::to_string(e->event_y);
        break;
      case XCB_KEY_PRESS:
        ++keys_;
        word = "key " + std::to_string(e->detail);
        break;
      default:
        word = "keyup " + std::to_string(e->detail);
    }
    words_ += (words_.empty() ? "" : " ") + word;
  }
}

int OtherWindow::presses() {
  read();
  return presses_;
}
int OtherWindow::releases() {
  read();
  return releases_;
}
int OtherWindow::keys() {
  read();
  return keys_;
}

std::string OtherWindow::got() {
  read();
  return std::exchange(words_, {});
}

void OtherWindow::focus() {
  xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

bool OtherWindow::hasFocus() {
  if (!c_ || xcb_connection_has_error(c_)) return false;
  std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> f(
      xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr), &std::free);
  return f && f->focus == window_;
}

void OtherWindow::setColour(Colour colour) {
  xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXEL, &colour);
  xcb_clear_area(c_, 0, window_, 0, 0, 0, 0);
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

}  // namespace platform::x11::testing
