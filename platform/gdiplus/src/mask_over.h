#pragma once
// One row of a solid colour composed OVER premultiplied 32-bit pixels through an 8-bit
// coverage mask, with pixman's arithmetic: the colour taken to each coverage (IN), then laid
// over the pixel, 8-bit products rounded as pixman rounds them, sums saturated. So the pixels
// come out as pixman's own solid-through-mask OVER puts them, and as its OVER of a picture
// holding those same premultiplied pixels puts them. Text masks are mostly empty: empty
// coverage is skipped 32 pixels (8 within those) at a time without touching the pixels beneath,
// and 8 pixels are composed at once, on processors with AVX2 (chosen at run time; others take
// the same arithmetic a pixel at a time). Measured on the text boxes' bench, pixman's own
// solid-through-mask path was slower than its OVER of the 32-bit picture; this is faster.

#include <cstdint>

namespace platform::gdiplus::detail {

// x * a / 255, rounded as pixman multiplies 8-bit channels. Every 8-bit product the layer
// compares with or composes like pixman's goes through here, so all of them round alike.
inline std::uint32_t mul8(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a + 0x80;
  return ((t >> 8) + t) >> 8;
}

// The colour premultiplied by its own alpha (what pixman makes of a solid source).
inline std::uint32_t premultiplied(std::uint32_t c) {
  const std::uint32_t a = c >> 24;
  return a << 24 | mul8(c >> 16 & 0xFF, a) << 16 | mul8(c >> 8 & 0xFF, a) << 8 | mul8(c & 0xFF, a);
}

// `colour` is non-premultiplied ARGB; `pixels` and `mask` hold `count` entries each.
void maskOverRow(std::uint32_t colour, const std::uint8_t* mask, std::uint32_t* pixels, int count);

}  // namespace platform::gdiplus::detail
