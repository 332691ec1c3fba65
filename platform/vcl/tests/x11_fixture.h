#pragma once
// The X tests' fixture: each case starts an Xvfb of its own, connects the forms to it and looks
// at the server through a second connection, as another client of the server would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core_testing/child_process.h"
#include "platform/gdiplus/image.h"
#include "platform/main_loop.h"
#include "platform/vcl/dialogs.h"
#include "platform/vcl/display.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/menus.h"
#include "platform/vcl/std_ctrls.h"
#include "platform/vcl/virtual_screen.h"
#include "platform/win/screen.h"
#include "platform/win_testing/runtime_fixture.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace vcl::x11_testing {

namespace win = platform::win;
namespace gdip = platform::gdiplus;
using platform::x11::testing::XServer;

template <class T>
struct Freed {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, Freed<T>>;

class X11 : public win::testing::FreshRuntime {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start";
    platform::x11::UseDisplay({});  // as a program on X, the display connected below
    ASSERT_TRUE(ConnectDisplay(server.name()));
    display = platform::x11::CurrentXDisplay();
    c = server.connection();
  }
  void TearDown() override { DisconnectDisplay(); }

  // Lets the program run what is due and handle what the server sent, until both are quiet.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      Application().ProcessMessages();
      display->Sync();
    }
  }

  std::unique_ptr<TForm> form(TFormBorderStyle border, int x, int y, int w, int h, TColor color) {
    auto f = std::make_unique<TForm>();
    f->SetBorderStyle(border);
    f->SetBounds(x, y, w, h);
    f->SetColor(color);
    return f;
  }

  xcb_window_t xwindow(TCustomForm& f) { return display->XWindow(f.Handle()); }

  bool viewable(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  bool overrideRedirect(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a && a->override_redirect;
  }
  // Root position and size.
  win::Rect geometry(xcb_window_t w) {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    Reply<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, server.root(), 0, 0), nullptr));
    if (!g || !t) return {};
    return {t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
  }
  xcb_atom_t atom(const std::string& name) {
    Reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return r ? r->atom : 0;
  }
  std::string textProperty(xcb_window_t w, const std::string& name) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!p) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(p.get())), xcb_get_property_value_length(p.get()));
  }
  std::vector<xcb_atom_t> atomsProperty(xcb_window_t w, const std::string& name) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!p) return {};
    const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(p.get()));
    return std::vector<xcb_atom_t>(v, v + xcb_get_property_value_length(p.get()) / 4);
  }
  // The window's pixels as the server holds them (0xAARRGGBB; alpha only at depth 32).
  std::vector<std::uint32_t> image(xcb_window_t w, int width, int height) {
    if (w == server.root() && !server.awaitComposed())
      ADD_FAILURE() << "the compositing manager stopped composing: the root's pixels are stale";
    Reply<xcb_get_image_reply_t> r(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<std::uint16_t>(width),
                         static_cast<std::uint16_t>(height), ~0u),
        nullptr));
    if (!r || xcb_get_image_data_length(r.get()) < width * height * 4) return {};
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height);
    std::memcpy(px.data(), xcb_get_image_data(r.get()), px.size() * 4);
    return px;
  }
  // Which pixels a shape of the window covers.
  std::vector<std::uint8_t> shapeMask(xcb_window_t w, xcb_shape_kind_t kind, int width, int height) {
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
    Reply<xcb_shape_get_rectangles_reply_t> r(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, kind), nullptr));
    if (!r) return mask;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i)
      for (int y = std::max<int>(0, rects[i].y); y < std::min<int>(height, rects[i].y + rects[i].height); ++y)
        for (int x = std::max<int>(0, rects[i].x); x < std::min<int>(width, rects[i].x + rects[i].width); ++x)
          mask[static_cast<std::size_t>(y) * width + x] = 1;
    return mask;
  }

  // The requests about `w` a window manager got since the last call (the test plays the manager:
  // it selects SubstructureRedirect on the root to get map requests, or SubstructureNotify for
  // client messages alone): "<type> <data0> <data1> <data2>"
  // for client messages, "map" for map requests.
  std::vector<std::string> requests(xcb_window_t w) {
    server.sync();
    std::vector<std::string> got;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
      const std::uint8_t type = e->response_type & 0x7F;
      if (type == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
        if (m->window == w) {
          std::string r = m->type == atom("_NET_WM_STATE") ? "state" : m->type == atom("WM_CHANGE_STATE") ? "change"
                            : m->type == atom("_NET_ACTIVE_WINDOW") ? "active" : "other";
          for (int i = 0; i < 3; ++i) {
            const std::uint32_t v = m->data.data32[i];
            r += ' ';
            r += v == atom("_NET_WM_STATE_MAXIMIZED_VERT")   ? "vert"
                 : v == atom("_NET_WM_STATE_MAXIMIZED_HORZ") ? "horz"
                 : v == atom("_NET_WM_STATE_ABOVE")          ? "above"
                 : v == atom("_NET_WM_STATE_SKIP_TASKBAR")   ? "skip-taskbar"
                                                              : std::to_string(v);
          }
          got.push_back(r);
        }
      } else if (type == XCB_MAP_REQUEST && reinterpret_cast<xcb_map_request_event_t*>(e)->window == w) {
        got.push_back("map");
      }
      std::free(e);
    }
    return got;
  }

  // Monitors of the test's own making (RandR 1.5), replacing what was there.
  void setMonitors(const std::vector<std::pair<win::Rect, bool>>& monitors) {
    Reply<xcb_randr_get_monitors_reply_t> old(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, server.root(), 0), nullptr));
    if (old)
      for (auto it = xcb_randr_get_monitors_monitors_iterator(old.get()); it.rem; xcb_randr_monitor_info_next(&it))
        xcb_randr_delete_monitor(c, server.root(), it.data->name);
    int n = 0;
    for (const auto& [r, primary] : monitors) {
      // SetMonitor sent by hand: the generated request of this libxcb pads the monitor wrongly.
      struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        xcb_window_t window;
      } header{0, 0, 0, server.root()};
      xcb_randr_monitor_info_t info{};
      info.name = atom("TEST-" + std::to_string(n++));
      info.primary = primary;
      info.x = static_cast<std::int16_t>(r.left);
      info.y = static_cast<std::int16_t>(r.top);
      info.width = static_cast<std::uint16_t>(r.width());
      info.height = static_cast<std::uint16_t>(r.height());
      struct iovec parts[4];
      parts[2] = {&header, sizeof header};
      parts[3] = {&info, sizeof info};
      xcb_protocol_request_t request{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
      xcb_send_request(c, 0, parts + 2, &request);
    }
    // The server tells nobody of monitors a client sets; the work area's change makes the
    // program read them again (whole root: no strip reserved).
    const std::uint32_t area[] = {0, 0, 1024, 768};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, server.root(), atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4, area);
    server.sync();
    settle();
  }

  // Another program using the clipboard: xclip on the test's server, its output read while the
  // program's loop runs (so the program answers it), its input given whole.
  std::string xclip(const std::vector<std::string>& args, const std::string& input = {}) {
    const xcb_window_t before = owner();
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return "pipe failed";
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return "pipe failed";
    }
    std::vector<platform::testing::ChildFile> files{{0, in[0]}};
    // Given input, xclip stays behind to serve it, holding its output open: none is read then.
    if (input.empty()) files.push_back({1, out[1]});
    else files.push_back({1, -1, "/dev/null", O_WRONLY});
    std::vector<std::string> all{"xclip", "-display", server.name(), "-selection", "clipboard"};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = platform::testing::StartChild(all, platform::testing::OwnEnvironment(), files);
    ::close(in[0]);
    ::close(out[1]);
    if (pid < 0) {
      ::close(in[1]);
      ::close(out[0]);
      return "xclip did not start";
    }
    const bool written =
        input.empty() || ::write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(in[1]);
    if (!written) {
      ::close(out[0]);
      platform::testing::EndChild(pid, std::chrono::seconds(10));
      return "write failed";
    }
    std::string got;
    bool ended = !input.empty();
    auto& loop = Application().Loop();
    loop.watchFd(out[0], [&] {
      char buf[65536];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      else ended = true;
    });
    loop.runUntil([&] { return ended; });
    loop.unwatchFd(out[0]);
    ::close(out[0]);
    // Given input, it ends once its background copy serves the clipboard.
    platform::testing::WaitChild(pid, std::chrono::seconds(30));
    if (!input.empty()) awaitOwner(before);
    return got;
  }
  // xclip given input owns the clipboard from its background copy on: waits (bounded: xclip
  // runs on its own) until the server names a new owner that is not the program's window.
  void awaitOwner(xcb_window_t before) {
    const xcb_setup_t* program = xcb_get_setup(display->Connection());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      const xcb_window_t now = owner();
      if (now != XCB_NONE && now != before && (now & ~program->resource_id_mask) != program->resource_id_base) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // xclip runs beside the test
    }
  }
  xcb_window_t owner() {
    Reply<xcb_get_selection_owner_reply_t> o(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom("CLIPBOARD")), nullptr));
    return o ? o->owner : XCB_NONE;
  }

  XServer server;
  std::shared_ptr<platform::x11::XDisplay> display;
  xcb_connection_t* c = nullptr;
};

}  // namespace vcl::x11_testing
