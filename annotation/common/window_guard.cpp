#include "annotation/common/window_guard.h"

#include <cstdint>

namespace annotation {

platform::win::WPARAM WindowGuard(platform::win::HWND window) {
  // A multiplicative hash of the handle, kept to 32 bits so the value is the same whatever
  // the width of wParam on either side; the constant keeps small handles from giving small
  // guards that a counter in wParam could meet by chance.
  const std::uint32_t mixed = static_cast<std::uint32_t>(window) * 2654435761u;
  return static_cast<platform::win::WPARAM>(mixed ^ 0x5A0BD1C3u);
}

bool IsWindowGuard(platform::win::HWND self, platform::win::WPARAM guard) { return guard == WindowGuard(self); }

}  // namespace annotation
