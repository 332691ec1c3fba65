#include "reply.h"

#include <poll.h>
#include <sys/socket.h>
#include <xcb/xcbext.h>

#include <algorithm>

#include "platform/debug_output.h"
#include "platform/quit_signals.h"

namespace platform::x11 {
namespace {

constexpr int kSliceMs = 5;

void giveUp(xcb_connection_t* c, const char* why) {
  debugOutput(std::string("x11: ") + why + ": the display counts as lost");
  // xcb then finds the connection closed at its next read or write: every later request and
  // wait fails at once, and the loop watching the connection sees the display lost.
  ::shutdown(xcb_get_file_descriptor(c), SHUT_RDWR);
}

}  // namespace

void* WaitForReply(xcb_connection_t* c, unsigned int sequence, xcb_generic_error_t** error) {
  using Clock = std::chrono::steady_clock;
  if (error) *error = nullptr;
  xcb_flush(c);
  const Clock::time_point deadline = Clock::now() + kReplyLimit;
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* e = nullptr;
    if (xcb_poll_for_reply(c, sequence, &reply, &e)) {
      if (error) *error = e;
      else std::free(e);
      return reply;
    }
    if (xcb_connection_has_error(c)) return nullptr;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      giveUp(c, "the X server has not answered for 10 s");
      return nullptr;
    }
    // The quit signal only: this connection's own end shows in xcb, and another display's is
    // no reason to give this reply up. Short slices: another thread sharing the connection (the
    // hooks' reader) may take the reply off the socket into xcb's queue, which poll() does not
    // see.
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}};
    const int slice = static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), kSliceMs));
    if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, slice) > 0 && fds[1].revents) {
      giveUp(c, "the program ends while it waits for the X server");
      return nullptr;
    }
  }
}

xcb_generic_error_t* CheckRequest(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  // Once a later request is answered, the server has handled this one: its error is known.
  std::free(WaitReply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c)));
  void* reply = nullptr;
  xcb_generic_error_t* e = nullptr;
  if (!xcb_connection_has_error(c) && xcb_poll_for_reply(c, cookie.sequence, &reply, &e)) std::free(reply);
  return e;
}

}  // namespace platform::x11
