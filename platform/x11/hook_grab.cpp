#include "hook_grab.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>

#include "platform/debug_output.h"
#include "platform/thread.h"
#include "platform/win/input.h"
#include "platform/win/windows.h"
#include "reply.h"

namespace platform::x11 {
namespace {

constexpr std::uint8_t kLeft = 1, kRight = 3;
constexpr std::uint16_t kButtonMask[] = {0, XCB_BUTTON_MASK_1, XCB_BUTTON_MASK_2, XCB_BUTTON_MASK_3};
// An event read more than this after the soonest one seen tells that the estimate of the
// server's clock went stale (another clock swapped in, the server's time wrapped).
constexpr Millis kStaleOffsetMs = 1000;

win::UINT downOf(int button) { return button == kLeft ? win::WM_LBUTTONDOWN : win::WM_RBUTTONDOWN; }
win::UINT upOf(int button) { return button == kLeft ? win::WM_LBUTTONUP : win::WM_RBUTTONUP; }

}  // namespace

std::unique_ptr<HookGrab> HookGrab::Connect(const std::string& display, Hand hand, Origin origin, std::string* error) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    if (error) *error = "the X server does not answer a second connection";
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) {
    xcb_disconnect(c);
    if (error) *error = "the X server has no screen " + std::to_string(screenNumber);
    return nullptr;
  }
  std::unique_ptr<HookGrab> g(new HookGrab());
  g->c_ = c;
  g->root_ = it.data->root;
  g->hand_ = std::move(hand);
  g->origin_ = std::move(origin);
  // An input-only window that nobody sees: Sync sends its marker events through it.
  g->marker_ = xcb_generate_id(c);
  xcb_create_window(c, 0, g->marker_, g->root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                    nullptr);
  xcb_flush(c);
  // A thread of the system that waits on the server, not on the clock seam: it takes no part
  // in virtual time (only its waits for a hook's answer do, as any thread's).
  g->thread_ = std::jthread([raw = g.get()](std::stop_token stop) {
    setCurrentThreadName("x11 mouse hook");
    raw->run(stop);
  });
  return g;
}

HookGrab::~HookGrab() {
  thread_.request_stop();
  wake_.signal();
  if (thread_.joinable()) thread_.join();
  xcb_disconnect(c_);
}

bool HookGrab::Grab(const std::vector<std::uint16_t>& states) {
  constexpr std::uint16_t mask =
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_BUTTON_MOTION;
  std::vector<std::pair<xcb_void_cookie_t, std::pair<std::uint8_t, std::uint16_t>>> cookies;
  for (std::uint16_t m : states)
    for (std::uint8_t button : {kLeft, kRight})
      cookies.push_back({xcb_grab_button_checked(c_, 0, root_, mask, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                                 XCB_NONE, button, m),
                         {button, m}});
  bool refused = false;
  std::vector<std::pair<std::uint8_t, std::uint16_t>> taken;
  for (auto& [cookie, grab] : cookies) {
    if (auto* e = CheckRequest(c_, cookie)) {
      refused = true;  // another client holds it
      std::free(e);
    } else {
      taken.push_back(grab);
    }
  }
  if (refused) {
    for (const auto& [button, m] : taken) xcb_ungrab_button(c_, button, root_, m);
    xcb_flush(c_);
  } else {
    std::lock_guard g(m_);
    taken_ = states;
  }
  wake_.signal();  // the checks may have read the thread's events off the socket
  return !refused;
}

void HookGrab::Ungrab() {
  std::vector<std::uint16_t> states;
  {
    std::lock_guard g(m_);
    states.swap(taken_);
  }
  for (std::uint16_t m : states)
    for (std::uint8_t button : {kLeft, kRight}) xcb_ungrab_button(c_, button, root_, m);
  // A round trip: released before whatever the program sends next on its own connection.
  Reply<xcb_get_input_focus_reply_t> r(WaitReply(xcb_get_input_focus_reply, c_, xcb_get_input_focus(c_)));
  wake_.signal();
}

void HookGrab::Sync() {
  std::uint32_t asked;
  {
    std::lock_guard g(m_);
    asked = ++syncAsked_;
  }
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = marker_;
  e.data.data32[0] = asked;
  xcb_send_event(c_, 0, marker_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(c_);
  // The thread may ask this one whether its hooks take a press: what is sent to it runs
  // meanwhile. Real time bounds the wait: the clock seam may be virtual.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::unique_lock lock(m_);
  while (syncDone_ < asked && std::chrono::steady_clock::now() < limit) {
    lock.unlock();
    win::SleepRunningSent(0);
    lock.lock();
    synced_.wait_for(lock, std::chrono::milliseconds(1), [&] { return syncDone_ >= asked; });
  }
}

void HookGrab::run(std::stop_token stop) {
  const int fd = xcb_get_file_descriptor(c_);
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      Reply<xcb_generic_event_t> event(e);
      handle(e);
    }
    if (stop.stop_requested()) return;
    if (xcb_connection_has_error(c_)) {
      debugOutput("x11: the mouse hook's connection to the X server is lost");
      return;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
    ::poll(fds, 2, -1);  // real time: nothing here waits for a deadline
    if (fds[1].revents & POLLIN) wake_.drain();
  }
}

win::MSLLHOOKSTRUCT HookGrab::eventAt(int rootX, int rootY, std::uint32_t time) const {
  const auto [ox, oy] = origin_();
  win::MSLLHOOKSTRUCT event;
  event.pt = {rootX - ox, rootY - oy};
  event.time = time;
  return event;
}

Millis HookGrab::deadlineOf(std::uint32_t serverTime) {
  // The server's clock is not ours: its offset is estimated by the event read soonest after
  // it happened (this thread reads events as they come).
  const Millis now = nowMs();
  const Millis offset = now - static_cast<Millis>(serverTime);
  if (!offset_ || offset < *offset_ || offset - *offset_ > kStaleOffsetMs) offset_ = offset;
  return static_cast<Millis>(serverTime) + *offset_ + kAnswerMs;
}

void HookGrab::handle(const xcb_generic_event_t* raw) {
  switch (raw->response_type & 0x7F) {
    case XCB_BUTTON_PRESS: {
      const auto& e = *reinterpret_cast<const xcb_button_press_event_t*>(raw);
      if (e.event == root_ && (e.detail == kLeft || e.detail == kRight)) press(e);
      break;
    }
    case XCB_BUTTON_RELEASE: {
      const auto& e = *reinterpret_cast<const xcb_button_release_event_t*>(raw);
      if (e.event != root_) break;
      if (e.detail == held_) {
        release(e.detail, eventAt(e.root_x, e.root_y, e.time));
      } else {
        ignored_ &= ~(1u << e.detail);  // a press swallowed and ignored ends unheard
      }
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& e = *reinterpret_cast<const xcb_motion_notify_event_t*>(raw);
      if (e.event == root_ && held_) hand_(win::WM_MOUSEMOVE, eventAt(e.root_x, e.root_y, e.time), false);
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto& e = *reinterpret_cast<const xcb_client_message_event_t*>(raw);
      if (e.window != marker_) break;
      std::lock_guard g(m_);
      syncDone_ = e.data.data32[0];
      synced_.notify_all();
      break;
    }
    default:
      break;
  }
}

void HookGrab::press(const xcb_button_press_event_t& e) {
  const win::MSLLHOOKSTRUCT event = eventAt(e.root_x, e.root_y, e.time);
  // The state before this press: a held button no longer down was released unseen (the grab
  // ended some other way); its press ends here.
  if (held_ && !(e.state & kButtonMask[held_])) release(held_, event);
  for (int b : {kLeft, kRight})
    if (!(e.state & kButtonMask[b])) ignored_ &= ~(1u << b);
  if (held_ || ignored_) {
    // The pointer is ours until every button of a taken press is up: swallowed and ignored.
    ignored_ |= 1u << e.detail;
    return;
  }
  const Millis deadline = deadlineOf(e.time);
  const win::PressVerdict verdict = win::JudgeLowLevelMousePress(downOf(e.detail), event, deadline);
  const bool taken = verdict != win::PressVerdict::LetThrough;
  xcb_allow_events(c_, taken ? XCB_ALLOW_ASYNC_POINTER : XCB_ALLOW_REPLAY_POINTER, e.time);
  xcb_flush(c_);
  if (!taken) return;
  held_ = e.detail;
  hand_(downOf(e.detail), event, verdict == win::PressVerdict::TakenAndHeard);
}

void HookGrab::release(int button, const win::MSLLHOOKSTRUCT& event) {
  held_ = 0;
  hand_(upOf(button), event, false);
}

}  // namespace platform::x11
