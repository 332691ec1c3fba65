#pragma once
// The cairo context behind a libgdiplus graphics. libgdiplus draws every graphics through a
// cairo context but hands none out: its graphics object begins with the back-end kind (an int)
// and the context pointer after it, a layout of libgdiplus 6.1 that gaps_test.cpp checks (the
// context reads back the bitmap's surface, pixel for pixel). Built against another version
// (CT_GDIPLUS_KNOWN_LAYOUT 0) it answers no context and callers draw another way.
//
// The build-time check cannot see the library loaded at run time (same soname, another
// version), so the first read is preceded by a probe: a cleared 1x1 bitmap's graphics must
// yield a healthy context drawing on a 1x1 ARGB32 image that holds the cleared pixel. A failed
// probe refuses the layout for the life of the process.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdiplus/flat.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus::detail {

// The pointer where libgdiplus 6.1 keeps the context, unchecked.
inline cairo_t* readCairoContext([[maybe_unused]] flat::GpGraphics* graphics) {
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

using CairoContextReader = cairo_t* (*)(flat::GpGraphics*);

// Whether `read` finds the context of a graphics: on a 1x1 bitmap cleared to a known colour,
// the context it answers must be healthy and draw on a 1x1 ARGB32 image holding that colour.
inline bool cairoContextReaderWorks(CairoContextReader read) {
  constexpr flat::ARGB kProbeColour = 0xFF3A5C7Eu;
  flat::GpImage* bitmap = nullptr;
  if (flat::GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap) != 0 || bitmap == nullptr)
    return false;
  flat::GpGraphics* graphics = nullptr;
  bool works = false;
  if (flat::GdipGetImageGraphicsContext(bitmap, &graphics) == 0 && graphics != nullptr) {
    if (flat::GdipGraphicsClear(graphics, kProbeColour) == 0) {
      cairo_t* context = read(graphics);
      if (context != nullptr && cairo_status(context) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_t* target = cairo_get_target(context);
        if (target != nullptr && cairo_surface_status(target) == CAIRO_STATUS_SUCCESS &&
            cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
            cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 &&
            cairo_image_surface_get_width(target) == 1 && cairo_image_surface_get_height(target) == 1) {
          cairo_surface_flush(target);
          const unsigned char* data = cairo_image_surface_get_data(target);
          std::uint32_t pixel = 0;
          if (data != nullptr) std::memcpy(&pixel, data, sizeof pixel);
          works = data != nullptr && pixel == kProbeColour;
        }
      }
    }
    flat::GdipDeleteGraphics(graphics);
  }
  flat::GdipDisposeImage(bitmap);
  return works;
}

// The context of `graphics`, or null when the layout is not known to hold for the libgdiplus
// running now (probed once, on first use, from whichever thread comes first).
inline cairo_t* cairoContextOf(flat::GpGraphics* graphics) {
  static const bool layoutHolds = CT_GDIPLUS_KNOWN_LAYOUT && cairoContextReaderWorks(&readCairoContext);
  return layoutHolds ? readCairoContext(graphics) : nullptr;
}

}  // namespace platform::gdiplus::detail
