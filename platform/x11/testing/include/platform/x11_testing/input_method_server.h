#pragma once
// A small input method of the test's own on an X server, speaking XIM (libxcb-imdkit's server
// side) on a connection and thread of its own: clients that name it in $XMODIFIERS
// ("@im=<name>") send it their keys. A key press with a composition of its table is taken and
// the composed text committed to the client; every other key goes back to the client as it
// came. It offers the pre-edit over the spot and in its own window, and tells what the client
// did with its contexts: their focus and the spot where the pre-edit would show.

#include <xcb/xcb.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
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
  // Key releases it got from clients so far.
  int releasesSeen() const { return releasesSeen_; }
  // Contexts clients made so far.
  int contextsMade() const { return contextsMade_; }
  // Whether a context has the method's focus now (the last focus change a client sent).
  bool focused() const { return focused_; }
  // The spot of the context last told of one (focus-window coordinates); -1, -1 before any.
  int spotX() const { return spotX_; }
  int spotY() const { return spotY_; }
  // Stops reading what clients send, as a method busy elsewhere does, until resumed: their
  // requests wait for answers meanwhile. False when it did not pause within five seconds.
  bool pause();
  void resume();

 private:
  struct State;
  void run();
  std::unique_ptr<State> s_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<int> keysSeen_{0};
  std::atomic<int> releasesSeen_{0};
  std::atomic<int> contextsMade_{0};
  std::atomic<bool> focused_{false};
  std::atomic<int> spotX_{-1}, spotY_{-1};
  int stopFd_ = -1;  // wakes the thread: to stop, or to pause
  std::mutex pauseMutex_;
  std::condition_variable pauseChanged_;
  bool pauseAsked_ = false, paused_ = false, stopping_ = false;
};

}  // namespace platform::x11::testing
