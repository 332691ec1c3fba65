#include "platform/win/sys_colors.h"

#include <array>

namespace platform::win {

namespace {

constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

constexpr std::int32_t kColorNone = 0x1FFFFFFF;
constexpr std::int32_t kColorDefault = 0x20000000;

}  // namespace

std::uint32_t GetSysColor(int index) {
  // The classic (Windows 2000) scheme, so pictures do not depend on a desktop theme.
  static constexpr std::array<std::uint32_t, 25> kScheme = {
      Rgb(0xC8, 0xC8, 0xC8), Rgb(0x3A, 0x6E, 0xA5), Rgb(0x0A, 0x24, 0x6A), Rgb(0x80, 0x80, 0x80),
      Rgb(0xD4, 0xD0, 0xC8), Rgb(0xFF, 0xFF, 0xFF), Rgb(0x00, 0x00, 0x00), Rgb(0x00, 0x00, 0x00),
      Rgb(0x00, 0x00, 0x00), Rgb(0xFF, 0xFF, 0xFF), Rgb(0xD4, 0xD0, 0xC8), Rgb(0xD4, 0xD0, 0xC8),
      Rgb(0x80, 0x80, 0x80), Rgb(0x0A, 0x24, 0x6A), Rgb(0xFF, 0xFF, 0xFF), Rgb(0xD4, 0xD0, 0xC8),
      Rgb(0x80, 0x80, 0x80), Rgb(0x80, 0x80, 0x80), Rgb(0x00, 0x00, 0x00), Rgb(0xD4, 0xD0, 0xC8),
      Rgb(0xFF, 0xFF, 0xFF), Rgb(0x40, 0x40, 0x40), Rgb(0xD4, 0xD0, 0xC8), Rgb(0x00, 0x00, 0x00),
      Rgb(0xFF, 0xFF, 0xE1)};
  if (index < 0 || index >= static_cast<int>(kScheme.size())) return 0;
  return kScheme[static_cast<std::size_t>(index)];
}

std::uint32_t ColorToRGB(std::int32_t color) {
  if (color == kColorNone || color == kColorDefault) return 0;
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u) return GetSysColor(color & 0xFF);
  return static_cast<std::uint32_t>(color) & 0x00FFFFFFu;
}

std::uint32_t ColorToArgb(std::int32_t color, std::uint8_t alpha) {
  const std::uint32_t rgb = ColorToRGB(color);
  return static_cast<std::uint32_t>(alpha) << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace platform::win
