#pragma once
// An X server of the test's own: Xvfb on a free display it picks itself (-displayfd), ready
// when it says so; ended with the object. XTest input on it, and waits that end on the
// server's replies, never on time.
//
// With CT_DISPLAY_COMPOSITOR set (a compositing manager's program: xcompmgr, picom), that
// program runs on the server from its start to its end, ready once it owns _NET_WM_CM_S0:
// ctest runs the overlay and cover suites once more so (cmake/testing.cmake, COMPOSITED_SUITES).

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::x11::testing {

// Whether the server offers MIT-SHM; without it clients send and read pixels in requests, as
// with a server on another machine.
enum class SharedMemory { kOffered, kLeftOut };

// Starts a program of the desktop itself (the window manager, the compositing manager) on
// `display`: without the person's folders a case may have pointed at its own (the XDG base
// directories), so it reads the system's settings and themes whatever the case set; `home` its
// home when not empty. Its output is appended to `output`. A child of the calling thread
// (platform/core_testing/child_process.h); -1 when it cannot start.
pid_t SpawnDesktopProgram(const std::vector<std::string>& args, const std::string& display,
                          const std::filesystem::path& home = {}, const std::filesystem::path& output = "/dev/null");

class XServer {
 public:
  // Starts Xvfb with one screen of that size; `name()` is empty when it failed to start.
  explicit XServer(int width = 1024, int height = 768, SharedMemory shm = SharedMemory::kOffered);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":<n>"
  const std::string& name() const { return name_; }
  // The test's own connection (another client than the program's display).
  xcb_connection_t* connection() const { return c_; }
  xcb_window_t root() const { return root_; }
  // The server's process (a test stops it with SIGSTOP, as a frozen server).
  pid_t pid() const { return pid_; }

  // XTest input, each followed by a round trip so the server has handled it.
  void moveTo(int rootX, int rootY);
  void press(int button);
  void release(int button);
  void click(int button, int rootX, int rootY);
  void keyDown(std::uint32_t keysym);
  void keyUp(std::uint32_t keysym);
  // The key code of a keysym in the server's core keyboard map; 0 when no key has it.
  xcb_keycode_t keyCode(std::uint32_t keysym);
  // Waits until the server handled every request of the test's connection.
  void sync();
  // The desktop's picture one colour (0xRRGGBB), as desktops announce it (_XROOTPMAP_ID): what
  // a compositing manager paints where no window is.
  void setDesktopPicture(std::uint32_t colour);
  // Whether a compositing manager runs (CT_DISPLAY_COMPOSITOR).
  bool composited() const { return compositorPid_ > 0; }
  // With a compositing manager: waits until it has put on the screen (the root) what the server
  // showed it before now, so a read of the root sees the windows as they are, not a frame the
  // manager composed earlier. Without one the root is the windows themselves: returns at once.
  // False when the manager did not compose within `limit`: it is then taken as hung, and
  // later calls answer false at once (a case that reads the screen in a loop would otherwise
  // wait the whole limit at every read, for hours).
  bool awaitComposed(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // The compositing manager's process; -1 without one.
  pid_t compositorPid() const { return compositorPid_; }

 private:
  void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);
  void startCompositor(const std::string& program);

  pid_t pid_ = -1;
  pid_t compositorPid_ = -1;
  std::string name_;
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  int width_ = 0;
  xcb_gcontext_t markGc_ = 0;  // draws awaitComposed's mark on the root
  bool compositorHung_ = false;
};

}  // namespace platform::x11::testing
