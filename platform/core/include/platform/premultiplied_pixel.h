#pragma once
// cairo, and so the drawing layer's surfaces, keep 0xAARRGGBB pixels with the colour multiplied
// by the alpha; GDI+'s 32 bpp ARGB and the X display's input keep straight colours.

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

// The straight colour of a premultiplied pixel. Transparent, opaque and black pixels read the
// same either way: only partly covered pixels of a colour change.
inline std::uint32_t straightPixel(std::uint32_t p) {
  // 255 / alpha in 16.16 fixed point: no division per pixel.
  static constexpr std::array<std::uint32_t, 256> kScale = [] {
    std::array<std::uint32_t, 256> scale{};
    for (std::uint32_t a = 1; a < 256; ++a) scale[a] = (255u * 65536u + a / 2) / a;
    return scale;
  }();
  const std::uint32_t a = p >> 24;
  if (a - 1u >= 254u || (p & 0xFFFFFFu) == 0) return p;
  const std::uint32_t scale = kScale[a];
  auto straight = [scale](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * scale + 32768) >> 16); };
  return a << 24 | straight(p >> 16 & 0xFF) << 16 | straight(p >> 8 & 0xFF) << 8 | straight(p & 0xFF);
}

}  // namespace platform
