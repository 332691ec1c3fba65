#include "platform/x11_testing/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core_testing/child_process.h"

namespace platform::x11::testing {

using platform::testing::EndChild;
using platform::testing::OwnEnvironment;
using platform::testing::SpawnChild;
using platform::testing::StartChild;

namespace {

// Xvfb reports its display within this time or is taken as failed (a wait on its answer).
constexpr int kStartTimeoutMs = 20'000;
// Xvfb ends at once on SIGTERM; one that has not within this time is killed, so a case never
// waits for ctest's limit on a stuck server.
constexpr int kStopTimeoutMs = 10'000;

}  // namespace

pid_t SpawnDesktopProgram(const std::vector<std::string>& args, const std::string& display,
                          const std::filesystem::path& home, const std::filesystem::path& output) {
  std::map<std::string, std::string> variables{{"DISPLAY", display}};
  if (!home.empty()) variables["HOME"] = home.string();
  return SpawnChild(args, variables, output,
                    {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                     "XDG_STATE_HOME"});
}

XServer::XServer(int width, int height, SharedMemory shm) : width_(width) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Without auto-repeat (-r): on a loaded machine a key held between XTest's press and release
  // would otherwise type itself again and again.
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "-r"};
  if (shm == SharedMemory::kLeftOut) args.insert(args.end(), {"-extension", "MIT-SHM"});
  // The server writes its display number on descriptor 3 of its own. It ends with the thread
  // that makes this object (the test's or bench's main thread).
  pid_ = StartChild(args, OwnEnvironment(),
                    {{0, -1, "/dev/null", O_RDONLY}, {1, -1, "/dev/null", O_WRONLY}, {2, -1, "/dev/null", O_WRONLY},
                     {3, fds[1]}});
  ::close(fds[1]);
  if (pid_ < 0) {
    ::close(fds[0]);
    return;
  }
  std::string number;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, kStartTimeoutMs) <= 0) break;
    char ch;
    const ssize_t n = ::read(fds[0], &ch, 1);
    if (n <= 0 || ch == '\n') break;
    number += ch;
  }
  ::close(fds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  c_ = xcb_connect(name_.c_str(), nullptr);
  if (xcb_connection_has_error(c_)) {
    name_.clear();
    return;
  }
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  if (const char* compositor = std::getenv("CT_DISPLAY_COMPOSITOR"); compositor && *compositor)
    startCompositor(compositor);
}

void XServer::startCompositor(const std::string& program) {
  compositorPid_ = SpawnDesktopProgram({program}, name_);
  if (compositorPid_ < 0) {
    std::fprintf(stderr, "x_server: %s did not start (is its Debian package installed?)\n", program.c_str());
    return;
  }
  // Ready once it owns the screen's compositing selection.
  const char* selection = "_NET_WM_CM_S0";
  auto* atom = xcb_intern_atom_reply(
      c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(selection)), selection), nullptr);
  if (!atom) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  for (;;) {
    auto* owner = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    if (owned) break;
    if (std::chrono::steady_clock::now() >= end) {
      std::fprintf(stderr, "x_server: %s did not take %s\n", program.c_str(), selection);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::free(atom);
}

void XServer::setDesktopPicture(std::uint32_t colour) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  const xcb_pixmap_t picture = xcb_generate_id(c_);
  xcb_create_pixmap(c_, screen->root_depth, picture, root_, 1, 1);
  const xcb_gcontext_t gc = xcb_generate_id(c_);
  xcb_create_gc(c_, gc, picture, XCB_GC_FOREGROUND, &colour);
  const xcb_rectangle_t one{0, 0, 1, 1};
  xcb_poly_fill_rectangle(c_, picture, gc, 1, &one);
  xcb_free_gc(c_, gc);
  for (const char* name : {"_XROOTPMAP_ID", "_XSETROOT_ID"}) {
    auto* atom =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom) continue;
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, atom->atom, XCB_ATOM_PIXMAP, 32, 1, &picture);
    std::free(atom);
  }
  sync();
}

XServer::~XServer() {
  if (compositorPid_ > 0) EndChild(compositorPid_, std::chrono::milliseconds(kStopTimeoutMs));
  if (c_) xcb_disconnect(c_);
  if (pid_ > 0) EndChild(pid_, std::chrono::milliseconds(kStopTimeoutMs));
}

void XServer::sync() {
  std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

bool XServer::awaitComposed(std::chrono::milliseconds limit) {
  if (!composited() || !c_) return true;
  if (compositorHung_) return false;
  // A mark on the root's top-right pixel, then an exposure of that pixel told to the manager:
  // it paints what it composed there over the mark once it has handled that event and, before
  // it, the changes of every window the server told it of. The mark's colour differs from what
  // the pixel shows now: a program that pictured the screen while an earlier mark stood there
  // (a frozen overlay) shows that colour itself, and the manager painting it must count.
  const xcb_rectangle_t mark{static_cast<std::int16_t>(width_ - 1), 0, 1, 1};
  const auto pixel = [&]() -> std::optional<std::uint32_t> {
    auto* image = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, mark.x, 0, 1, 1, ~0u), nullptr);
    std::optional<std::uint32_t> colour;
    if (image && xcb_get_image_data_length(image) >= 4)
      colour = *reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image)) & 0xFFFFFF;
    std::free(image);
    return colour;
  };
  const std::uint32_t markColour = pixel().value_or(0) ^ 0x030507;
  if (!markGc_) {
    markGc_ = xcb_generate_id(c_);
    const std::uint32_t values[] = {markColour, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c_, markGc_, root_, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
  } else {
    xcb_change_gc(c_, markGc_, XCB_GC_FOREGROUND, &markColour);
  }
  xcb_poly_fill_rectangle(c_, root_, markGc_, 1, &mark);
  xcb_expose_event_t expose{};
  expose.response_type = XCB_EXPOSE;
  expose.window = root_;
  expose.x = static_cast<std::uint16_t>(mark.x);
  expose.width = 1;
  expose.height = 1;
  xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_EXPOSURE, reinterpret_cast<const char*>(&expose));
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (pixel() != markColour) return true;
    if (std::chrono::steady_clock::now() >= end) {
      std::fprintf(stderr, "x_server: the compositing manager did not paint over the mark\n");
      compositorHung_ = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void XServer::fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
  xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE,
                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
  sync();
}

void XServer::moveTo(int rootX, int rootY) { fake(XCB_MOTION_NOTIFY, 0, rootX, rootY); }
void XServer::press(int button) { fake(XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button)); }
void XServer::release(int button) { fake(XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button)); }

void XServer::click(int button, int rootX, int rootY) {
  moveTo(rootX, rootY);
  press(button);
  release(button);
}

xcb_keycode_t XServer::keyCode(std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto* r = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)),
                                           nullptr);
  if (!r) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
  const int per = r->keysyms_per_keycode;
  const int total = xcb_get_keyboard_mapping_keysyms_length(r);
  xcb_keycode_t found = 0;
  for (int k = 0; k < count && !found; ++k)
    for (int i = 0; i < per && k * per + i < total; ++i)
      if (syms[k * per + i] == keysym) {
        found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        break;
      }
  std::free(r);
  return found;
}

void XServer::keyDown(std::uint32_t keysym) { fake(XCB_KEY_PRESS, keyCode(keysym)); }
void XServer::keyUp(std::uint32_t keysym) { fake(XCB_KEY_RELEASE, keyCode(keysym)); }

}  // namespace platform::x11::testing
