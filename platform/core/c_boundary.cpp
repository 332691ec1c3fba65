#include "platform/c_boundary.h"

#include <string>

#include "platform/debug_output.h"

namespace platform::detail {

void reportAtBoundary(BoundaryLog log, const char* where, const char* what) noexcept {
  if (!where) where = "?";
  if (!what) what = "";
  if (log) {
    log(where, what);
    return;
  }
  try {
    debugOutput(std::string(where) + ": " + what + "\n");
  } catch (...) {
    // Out of memory while reporting: nothing more can be said.
  }
}

}  // namespace platform::detail
