// Another client's window properties as the desktop reads them: the first two bytes split the
// rest into WM_CLASS, _NET_WM_NAME and WM_NAME; the last piece is read as _NET_FRAME_EXTENTS
// too. Whatever comes in, the class and title are valid UTF-8 without zero bytes, and a frame
// has no side wider than the limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/utf.h"
#include "platform/x11/window_props.h"

namespace {

bool clean(const std::string& text) {
  return text.find('\0') == std::string::npos &&
         platform::utf16ToUtf8(platform::utf8ToUtf16(text)) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t a = data[0] % (rest.size() + 1);
  const std::size_t b = data[1] % (rest.size() - a + 1);
  const auto props = platform::x11::ParseWindowProps(rest.substr(0, a), rest.substr(a, b), rest.substr(a + b));
  if (!clean(props.className) || !clean(props.title)) __builtin_trap();
  if (const auto frame = platform::x11::ParseFrameExtents(rest.substr(a + b)))
    for (const int side : {frame->left, frame->right, frame->top, frame->bottom})
      if (side < 0 || side > static_cast<int>(platform::x11::kMaxFrameSide)) __builtin_trap();
  return 0;
}
