#pragma once
// The cairo context behind a libgdiplus graphics. libgdiplus draws every graphics through a
// cairo context but hands none out: its graphics object begins with the back-end kind (an int)
// and the context pointer after it, a layout of libgdiplus 6.1 that gaps_test.cpp checks (the
// context reads back the bitmap's surface, pixel for pixel).

#include <cairo.h>

#include <cstddef>
#include <cstring>

#include "platform/gdiplus/flat.h"

namespace platform::gdiplus::detail {

inline cairo_t* cairoContextOf(flat::GpGraphics* graphics) {
  struct Head {
    int backEnd;
    cairo_t* context;
  };
  cairo_t* context = nullptr;
  std::memcpy(&context, reinterpret_cast<const unsigned char*>(graphics) + offsetof(Head, context), sizeof context);
  return context;
}

}  // namespace platform::gdiplus::detail
