#pragma once
// A GDI+ brush (solid, hatch or texture), owned; copies clone it.

#include "platform/gdiplus/handle.h"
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


  BrushType type() const;
  flat::GpBrush* native() const { return native_.get(); }

 private:
  explicit Brush(flat::GpBrush* native) : native_(native) {}
  detail::Handle<flat::GpBrush, flat::GdipCloneBrush, flat::GdipDeleteBrush> native_;
};

}  // namespace platform::gdiplus
