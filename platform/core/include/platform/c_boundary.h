#pragma once
// The one guard at a library's C boundary. Every export and every body of a thread the
// library starts runs inside guardedCall: an exception never crosses into the host (where it
// would end the process); it is written to the library's own log and the export's documented
// failure value is returned instead. The one thing it lets through is a thread's forced unwind:
// a host that ends the thread inside a callback (pthread_exit, pthread_cancel) must see the
// thread end, and a swallowed unwind aborts the process ("exception not rethrown").

#include <cxxabi.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace platform {

// Where a library's guard writes: `where` names the export or thread, `what` the error.
using BoundaryLog = void (*)(const char* where, const char* what) noexcept;

namespace detail {
// Writes to `log`, or to the debugger output when the log itself fails.
void reportAtBoundary(BoundaryLog log, const char* where, const char* what) noexcept;
}  // namespace detail

// Runs `body`; on an exception logs it and returns `failure` (for void bodies: nothing). Not
// noexcept, so a forced unwind passes on to the thread's end.
template <typename Body, typename R = std::invoke_result_t<Body&>>
R guardedCall(const char* where, BoundaryLog log, Body&& body,
              std::type_identity_t<std::conditional_t<std::is_void_v<R>, int, R>> failure = {}) {
  try {
    return body();
  } catch (const std::exception& e) {
    detail::reportAtBoundary(log, where, e.what());
  } catch (...) {
    // A forced unwind (abi::__forced_unwind) is a foreign exception with no C++ type; it is
    // told apart so, since binding it to a reference is undefined.
    if (!abi::__cxa_current_exception_type()) throw;
    detail::reportAtBoundary(log, where, "unknown exception");
  }
  if constexpr (!std::is_void_v<R>) return failure;
}

}  // namespace platform
