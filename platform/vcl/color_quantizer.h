#pragma once
// Colour reduction of 32 bpp pixels to a palette of at most 256 colours: the exact colours
// when there are few enough, otherwise median cut over a 15-bit histogram, mapped to the
// nearest palette colour with or without Floyd-Steinberg error diffusion. Alpha is ignored.

#include <cstdint>
#include <vector>

#include "platform/vcl/gif_image.h"

namespace vcl::detail {

struct QuantizedPixels {
  std::vector<TGIFColor> palette;
  std::vector<std::uint8_t> indexes;  // width * height, rows top down
};

// `pixels` holds height rows of width ARGB values, `stride` values apart. With
// `reserveTransparent`, fully transparent pixels (alpha 0) are left out of the colour choice and
// all get one palette entry of their own, the last (the colour of the first of them), when
// there is any such pixel.
QuantizedPixels QuantizeColors(const std::uint32_t* pixels, int width, int height, int stride, int maxColors,
                               bool floydSteinberg, bool reserveTransparent = false);

}  // namespace vcl::detail
