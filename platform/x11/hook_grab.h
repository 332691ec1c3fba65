#pragma once
// The low-level mouse hooks' hold on the buttons: a synchronous passive grab of buttons 1 and 3
// on the root, taken on an X connection of its own and answered by a thread of its own, so no
// press ever waits for the program's main loop. A press freezes the pointer until the thread
// answers it: it asks the hooks (win::JudgeLowLevelMousePress) whether they take it, with 200 ms
// counted from the press's own server time. Taken, the pointer goes on for us (AsyncPointer) and
// the press, its moves and its release are handed to the main loop in that order; otherwise,
// or when the 200 ms have passed, the press is replayed to the window below (ReplayPointer).
// While a taken press holds the grab, a press of the other button is swallowed and ignored, its
// release too: the first button is kept until it is released.

#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/net/wake_event.h"
#include "platform/win/mouse_hook.h"

namespace platform::x11 {

class HookGrab {
 public:
  static constexpr Millis kAnswerMs = 200;
  // On the grab's thread, for each event the hooks are to hear, in order: a taken press
  // (`heard`: its procedure heard it already), a move of it, its release.
  using Hand = std::function<void(win::UINT msg, const win::MSLLHOOKSTRUCT& event, bool heard)>;
  // The root coordinates of the screen's (0, 0): any thread.
  using Origin = std::function<std::pair<int, int>()>;

  // Connects to the display; nullptr (with the reason in `error`) when it does not answer.
  static std::unique_ptr<HookGrab> Connect(const std::string& display, Hand hand, Origin origin, std::string* error);
  ~HookGrab();
  HookGrab(const HookGrab&) = delete;
  HookGrab& operator=(const HookGrab&) = delete;

  // Takes both buttons with each of the modifier states; false when another client holds one
  // of them (nothing is taken then). The server has answered when it returns.
  bool Grab(const std::vector<std::uint16_t>& states);
  // Gives them back; the server has released them when it returns.
  void Ungrab();
  // Returns once the thread has answered every press the server sent before the call and
  // handed on what it took (bounded by a few seconds for a thread that is stuck).
  void Sync();

 private:
  HookGrab() = default;
  void run(std::stop_token stop);
  void handle(const xcb_generic_event_t* e);
  void press(const xcb_button_press_event_t& e);
  void release(int button, const win::MSLLHOOKSTRUCT& event);
  win::MSLLHOOKSTRUCT eventAt(int rootX, int rootY, std::uint32_t time) const;
  // The deadline (clock seam) of a press: kAnswerMs after its server time.
  Millis deadlineOf(std::uint32_t serverTime);

  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_window_t marker_ = 0;  // our own window: Sync's events come back through it
  Hand hand_;
  Origin origin_;
  net::WakeEvent wake_;
  std::jthread thread_;

  // The grab's thread only.
  int held_ = 0;          // the button of the taken press holding the grab (0: none)
  unsigned ignored_ = 0;  // buttons pressed meanwhile (bit per button), swallowed and ignored
  // The clock seam minus server time, smallest seen (the event read soonest after it happened).
  std::optional<Millis> offset_;

  std::mutex m_;  // guards the states taken and Sync's counts
  std::vector<std::uint16_t> taken_;
  std::condition_variable synced_;
  std::uint32_t syncAsked_ = 0, syncDone_ = 0;
};

}  // namespace platform::x11
