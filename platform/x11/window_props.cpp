#include "platform/x11/window_props.h"

#include <cstring>

#include "platform/utf.h"

namespace platform::x11 {
namespace {

std::string_view untilZero(std::string_view text) { return text.substr(0, text.find('\0')); }

bool isUtf8(std::string_view text) { return utf16ToUtf8(utf8ToUtf16(text)) == text; }

std::string asUtf8(std::string_view text) { return utf16ToUtf8(utf8ToUtf16(text)); }

std::string latin1ToUtf8(std::string_view text) {
  std::u16string wide;
  for (const char ch : text) wide.push_back(static_cast<unsigned char>(ch));
  return utf16ToUtf8(wide);
}

}  // namespace

WindowProps ParseWindowProps(std::string_view wmClass, std::string_view netWmName, std::string_view wmName) {
  WindowProps props;
  if (const auto end = wmClass.find('\0'); end != std::string_view::npos)
    props.className = asUtf8(untilZero(wmClass.substr(end + 1)));
  props.title = asUtf8(untilZero(netWmName));
  if (props.title.empty()) {
    const std::string_view name = untilZero(wmName);
    props.title = isUtf8(name) ? std::string(name) : latin1ToUtf8(name);
  }
  return props;
}

std::optional<FrameExtents> ParseFrameExtents(std::string_view bytes) {
  std::uint32_t sides[4];
  if (bytes.size() < sizeof sides) return std::nullopt;
  std::memcpy(sides, bytes.data(), sizeof sides);
  for (const std::uint32_t side : sides)
    if (side > kMaxFrameSide) return std::nullopt;
  return FrameExtents{static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
                      static_cast<int>(sides[3])};
}

}  // namespace platform::x11
