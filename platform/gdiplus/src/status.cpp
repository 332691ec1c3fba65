#include "platform/gdiplus/status.h"

#include <cstdint>
#include <mutex>

#include "platform/gdiplus/flat.h"

// Sanitizer builds: fontconfig's pattern and language-set caches, filled once when libgdiplus
// starts and looks fonts up, live until the process ends; they are not leaks of ours. Nor is
// the record libxcb-imdkit's client keeps of each key it forwards to the input method (80
// bytes a key, never freed by the library; the only definition of these suppressions in a
// process is this one).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:xcb_xim_forward_event\n";
}

namespace platform::gdiplus {

void check(int status, const char* call) {
  if (status == Ok) return;
  throw Error(static_cast<Status>(status), std::string(call) + " failed with GDI+ status " + std::to_string(status));
}

void ensureStarted() {
  static std::once_flag once;
  std::call_once(once, [] {
    // libgdiplus keeps the token 32 bits wide; it is never needed again because GDI+ lives
    // as long as the process.
    std::uint32_t token = 0;
    flat::GdiplusStartupInput input{1, nullptr, 0, 0};
    check(flat::GdiplusStartup(&token, &input, nullptr), "GdiplusStartup");
  });
}

}  // namespace platform::gdiplus
