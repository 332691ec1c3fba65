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

namespace {
// libgdiplus answers the texture calls on other brushes with whatever the brush's memory holds.
void requireTexture(const Brush& brush) {
  if (brush.type() != BrushTypeTextureFill) throw Error(InvalidParameter, "not a texture brush");
}
}  // namespace

Matrix Brush::transform() const {
  requireTexture(*this);
  Matrix m;
  GDIP_CHECK(GdipGetTextureTransform(native_.get(), m.native()));
  return m;
}

void Brush::setTransform(const Matrix& matrix) {
  requireTexture(*this);
  GDIP_CHECK(GdipSetTextureTransform(native_.get(), matrix.native()));
}

void Brush::resetTransform() {
  requireTexture(*this);
  GDIP_CHECK(GdipResetTextureTransform(native_.get()));
}

void Brush::translateTransform(float dx, float dy, MatrixOrder order) {
  requireTexture(*this);
  GDIP_CHECK(GdipTranslateTextureTransform(native_.get(), dx, dy, order));
}

void Brush::scaleTransform(float sx, float sy, MatrixOrder order) {
  requireTexture(*this);
  GDIP_CHECK(GdipScaleTextureTransform(native_.get(), sx, sy, order));
}

BrushType Brush::type() const {
  INT t = 0;
  GDIP_CHECK(GdipGetBrushType(native_.get(), &t));
  return static_cast<BrushType>(t);
}

}  // namespace platform::gdiplus
