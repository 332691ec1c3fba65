#pragma once
// A GDI+ brush (solid, hatch or texture), owned; copies clone it.

#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/matrix.h"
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

  // The transform of a texture brush: where its tiles lie in world units. Other brushes have
  // none; calling these on them throws Error(InvalidParameter).
  Matrix transform() const;
  void setTransform(const Matrix& matrix);
  void resetTransform();
  void translateTransform(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
  void scaleTransform(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);

  BrushType type() const;
  flat::GpBrush* native() const { return native_.get(); }

 private:
  explicit Brush(flat::GpBrush* native) : native_(native) {}
  detail::Handle<flat::GpBrush, flat::GdipCloneBrush, flat::GdipDeleteBrush> native_;
};

}  // namespace platform::gdiplus
