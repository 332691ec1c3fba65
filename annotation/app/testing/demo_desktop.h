#pragma once
// The demos' desktop picture: cells of 120 pixels, their colour running with their column and
// row, with dark grid lines, so a zoomed, cut or uncovered part shows where it came from.

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace annotation::demo {

inline platform::gdiplus::Bitmap Desktop(int w, int h) {
  namespace gp = platform::gdiplus;
  gp::Bitmap desktop(w, h);
  gp::Graphics g(desktop);
  for (int row = 0; row * 120 < h; ++row)
    for (int column = 0; column * 120 < w; ++column) {
      const gp::ARGB colour = 0xFF000000u | gp::ARGB(40 + column * 13) << 16 | gp::ARGB(60 + row * 20) << 8 |
                              gp::ARGB(200 - column * 6);
      g.fillRectangle(gp::Brush::solid(colour), gp::RectF{column * 120.0f, row * 120.0f, 118, 118});
    }
  return desktop;
}

}  // namespace annotation::demo
