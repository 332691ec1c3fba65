#pragma once
// A desktop of the bench's own for benches that time what a program in this process shows on
// X: Xvfb with a plain desktop colour, user folders of its own (removed at the end), this
// process's display connected to it; the display is let go before the server ends, and the
// server ends with the object (kept in a function's static, it ends at exit: no server is left
// behind). DISPLAY names the server for the programs a bench starts.

#include <stdlib.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/main_loop.h"
#include "platform/vcl/display.h"
#include "platform/vcl/forms.h"
#include "platform/x11/x_display.h"
#include "platform/x11_testing/x_server.h"

namespace bench_support {

struct DesktopOnXServer {
  static constexpr std::uint32_t kDesktop = 0x203040;

  DesktopOnXServer(int width, int height) : server(width, height) {
    std::string base = "/tmp/bench-desktop-x11-XXXXXX";
    if (::mkdtemp(base.data())) {
      folder = base;
      for (const char* name : {"XDG_RUNTIME_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME", "CT_EXE_DIR"})
        ::setenv(name, base.c_str(), 1);
    }
    if (server.name().empty()) return;
    ::setenv("DISPLAY", server.name().c_str(), 1);  // for the programs a bench starts
    xcb_connection_t* c = server.connection();
    xcb_change_window_attributes(c, server.root(), XCB_CW_BACK_PIXEL, &kDesktop);
    xcb_clear_area(c, 0, server.root(), 0, 0, 0, 0);
    server.sync();
    platform::x11::UseDisplay({});
    connected = vcl::ConnectDisplay(server.name());
  }
  ~DesktopOnXServer() {
    if (connected) vcl::DisconnectDisplay();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  DesktopOnXServer(const DesktopOnXServer&) = delete;
  DesktopOnXServer& operator=(const DesktopOnXServer&) = delete;

  // Runs the program's loop over what is queued, and a round trip of its display.
  static void settle() {
    vcl::Application().ProcessMessages();
    platform::x11::CurrentXDisplay()->Sync();
    vcl::Application().ProcessMessages();
  }
  // The screen's pixel at a point (0xRRGGBB), read back from the root.
  std::uint32_t pixel(int x, int y) {
    xcb_connection_t* c = server.connection();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, server.root(), static_cast<std::int16_t>(x),
                                             static_cast<std::int16_t>(y), 1, 1, ~0u),
                            nullptr),
        &std::free);
    if (!r || xcb_get_image_data_length(r.get()) < 4) return 0;
    return *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(r.get())) & 0xFFFFFF;
  }
  // Runs the program's loop until `shown` holds, for at most 5 s; whether it held.
  template <typename Predicate>
  bool waitUntilShown(Predicate shown) {
    platform::MainLoop& loop = vcl::Application().Loop();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!shown()) {
      if (std::chrono::steady_clock::now() > end) return false;
      loop.runUntil([] { return false; }, 1);
    }
    return true;
  }
  // Until the screen shows something other than the desktop there.
  bool waitForInk(int x, int y) {
    return waitUntilShown([&] { return pixel(x, y) != kDesktop; });
  }

  platform::x11::testing::XServer server;
  std::filesystem::path folder;  // the user folders, removed at the end
  bool connected = false;
};

}  // namespace bench_support
