#pragma once
// What the magnifier's benches share: a 1920 x 1080 desktop picture in which every pixel
// differs from its neighbours, and two views of an animation's middle shown in turn so each
// step changes every pixel.

#include <cstdint>

#include "annotation/app/screen_tools/screen_zoom_form.h"
#include "platform/gdiplus/image.h"

namespace screen_zoom_bench {

constexpr int kWidth = 1920, kHeight = 1080;

inline platform::gdiplus::Bitmap desktop() {
  platform::gdiplus::Bitmap picture(kWidth, kHeight);
  auto pixels = picture.lockBits(platform::gdiplus::Bitmap::LockWrite);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels.at(x, y) = 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF);
  return picture;
}

inline annotation::TZoomView view(int step) {
  annotation::TZoomView v{kWidth, kHeight, 700, 400};
  v.SetZoom(1 + (8 + step % 2) * 3.0 / 16);
  return v;
}

}  // namespace screen_zoom_bench
