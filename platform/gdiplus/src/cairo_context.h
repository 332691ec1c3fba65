#pragma once
// The cairo context behind a libgdiplus graphics. libgdiplus draws every graphics through a
// cairo context but hands none out: its graphics object begins with the back-end kind (an int)
// and the context pointer after it, a layout of libgdiplus 6.1 that gaps_test.cpp checks (the
// context reads back the bitmap's surface, pixel for pixel). Built against another version
// (CT_GDIPLUS_KNOWN_LAYOUT 0) it answers no context and callers draw another way.

#include <cairo.h>

#include <cstddef>
#include <cstring>

#include "platform/gdiplus/flat.h"

namespace platform::gdiplus::detail {

inline cairo_t* cairoContextOf([[maybe_unused]] flat::GpGraphics* graphics) {
#if CT_GDIPLUS_KNOWN_LAYOUT
  struct Head {
    int backEnd;
    cairo_t* context;
  };
  cairo_t* context = nullptr;
  std::memcpy(&context, reinterpret_cast<const unsigned char*>(graphics) + offsetof(Head, context), sizeof context);
  return context;
#else
  return nullptr;
#endif
}

}  // namespace platform::gdiplus::detail
