#pragma once
// A GDI+ brush (solid, hatch or texture), owned; copies clone it.

#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class Image;

class Brush {
 public:
  // An opaque black solid brush.
  Brush();
  static Brush solid(ARGB color);
  static Brush hatch(HatchStyle style, ARGB foreColor, ARGB backColor);
  // A texture of the image, tiled by `wrapMode`; the brush keeps its own copy of the pixels.
  static Brush texture(const Image& image, WrapMode wrapMode = WrapModeTile);

  Brush(const Brush& other);
  Brush& operator=(const Brush& other);
  Brush(Brush&& other) noexcept;
  Brush& operator=(Brush&& other) noexcept;
  ~Brush();

  BrushType type() const;
  flat::GpBrush* native() const { return native_; }

 private:
  explicit Brush(flat::GpBrush* native) : native_(native) {}
  flat::GpBrush* native_ = nullptr;
};

}  // namespace platform::gdiplus
