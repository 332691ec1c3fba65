#pragma once
// xcb hands replies and events over as malloc'ed memory: held here until freed. Replies are
// waited for through WaitReply, never xcb's own endless wait: a server that stopped answering
// (stopped, hung) must not hold a program that is asked to end.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace platform::x11 {

template <class T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// How long a reply may take before the server counts as gone.
inline constexpr std::chrono::milliseconds kReplyLimit{10'000};

// Waits for the reply to request `sequence`, polling the connection beside the quit signal's
// descriptor (quit_signals.h). A quit signal or no answer within kReplyLimit gives up (the
// server closing ends the wait through xcb): the connection is shut down, so the display counts as lost (every later request fails
// at once and the loop ends the program). nullptr then, or on an X error, which is handed over
// in `error` when asked for (else freed).
void* WaitForReply(xcb_connection_t* c, unsigned int sequence, xcb_generic_error_t** error);

// The typed form, named by xcb's own reply function: WaitReply(xcb_get_geometry_reply, c, cookie).
template <class R, class Cookie>
R* WaitReply(R* (*)(xcb_connection_t*, Cookie, xcb_generic_error_t**), xcb_connection_t* c, Cookie cookie,
             xcb_generic_error_t** error = nullptr) {
  return static_cast<R*>(WaitForReply(c, cookie.sequence, error));
}

// xcb_request_check with the same bounds: the error of a checked request without a reply, or
// nullptr (also when the wait gave up).
xcb_generic_error_t* CheckRequest(xcb_connection_t* c, xcb_void_cookie_t cookie);

}  // namespace platform::x11
