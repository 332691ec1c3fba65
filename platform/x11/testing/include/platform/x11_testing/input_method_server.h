#pragma once
// A small input method of the test's own on an X server, speaking XIM (libxcb-imdkit's server
// side) on a connection and thread of its own: clients that name it in $XMODIFIERS
// ("@im=<name>") send it their key presses. A key with a composition of its table is taken and
// the composed text committed to the client; every other key goes back to the client as it
// came.

#include <xcb/xcb.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace platform::x11::testing {

class InputMethodServer {
 public:
  // `compositions`: per keysym the UTF-8 text the key commits.
  InputMethodServer(const std::string& display, const std::string& name, std::map<std::uint32_t, std::string> compositions);
  ~InputMethodServer();
  InputMethodServer(const InputMethodServer&) = delete;
  InputMethodServer& operator=(const InputMethodServer&) = delete;

  // Whether it runs (announced on the display).
  bool running() const { return running_; }
  // Key presses it got from clients so far.
  int keysSeen() const { return keysSeen_; }

 private:
  struct State;
  void run();
  std::unique_ptr<State> s_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> keysSeen_{0};
  int stopFd_ = -1;
};

}  // namespace platform::x11::testing
