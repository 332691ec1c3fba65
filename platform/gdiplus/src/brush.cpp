#include "platform/gdiplus/brush.h"

#include <utility>

#include "platform/gdiplus/image.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

Brush::Brush() : Brush(solid(0xFF000000)) {}

Brush Brush::solid(ARGB color) {
  ensureStarted();
  GpBrush* b = nullptr;
  GDIP_CHECK(GdipCreateSolidFill(color, &b));
  return Brush(b);
}

Brush Brush::hatch(HatchStyle style, ARGB foreColor, ARGB backColor) {
  ensureStarted();
  if (style < 0 || style >= HatchStyleTotal) throw Error(InvalidParameter, "hatch style out of range");
  GpBrush* b = nullptr;
  GDIP_CHECK(GdipCreateHatchBrush(style, foreColor, backColor, &b));
  return Brush(b);
}

Brush Brush::texture(const Image& image, WrapMode wrapMode) {
  ensureStarted();
  if (image.isEmpty()) throw Error(InvalidParameter, "texture brush of an empty image");
  GpBrush* b = nullptr;
  GDIP_CHECK(GdipCreateTexture(image.native(), wrapMode, &b));
  return Brush(b);
}

BrushType Brush::type() const {
  INT t = 0;
  GDIP_CHECK(GdipGetBrushType(native_.get(), &t));
  return static_cast<BrushType>(t);
}

}  // namespace platform::gdiplus
