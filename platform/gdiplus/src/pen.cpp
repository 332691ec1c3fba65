#include "platform/gdiplus/pen.h"

#include <cmath>

#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

Pen::Pen(ARGB color, float width) : brush_(Brush::solid(color)) { init(width); }

Pen::Pen(const Brush& brush, float width) : brush_(brush) { init(width); }

void Pen::init(float width) {
  if (!std::isfinite(width) || width < 0) throw Error(InvalidParameter, "pen width is not valid");
  width_ = width;
  GDIP_CHECK(GdipCreatePen2(brush_.native(), width, UnitWorld, native_.out()));
}

void Pen::setWidth(float width) {
  if (!std::isfinite(width) || width < 0) throw Error(InvalidParameter, "pen width is not valid");
  GDIP_CHECK(GdipSetPenWidth(native_.get(), width));
  width_ = width;
}

void Pen::setBrush(const Brush& brush) {
  Brush copy(brush);
  GDIP_CHECK(GdipSetPenBrushFill(native_.get(), copy.native()));
  brush_ = std::move(copy);
}

void Pen::setColor(ARGB color) { setBrush(Brush::solid(color)); }

void Pen::setStartCap(LineCap cap) {
  GDIP_CHECK(GdipSetPenStartCap(native_.get(), cap));
  startCap_ = cap;
  customStart_.reset();
}

void Pen::setEndCap(LineCap cap) {
  GDIP_CHECK(GdipSetPenEndCap(native_.get(), cap));
  endCap_ = cap;
  customEnd_.reset();
}

void Pen::setDashCap(DashCap cap) {
  if (cap != DashCapFlat && cap != DashCapRound && cap != DashCapTriangle) cap = DashCapFlat;
  GDIP_CHECK(GdipSetPenDashCap197819(native_.get(), cap));
  dashCap_ = cap;
}

void Pen::setLineCap(LineCap startCap, LineCap endCap, DashCap dashCap) {
  setStartCap(startCap);
  setEndCap(endCap);
  setDashCap(dashCap);
}

void Pen::setCustomStartCap(const CustomLineCap& cap) {
  auto copy = std::make_shared<const CustomLineCap>(cap);
  GDIP_CHECK(GdipSetPenCustomStartCap(native_.get(), copy->native()));
  customStart_ = std::move(copy);
  startCap_ = LineCapCustom;
}

void Pen::setCustomEndCap(const CustomLineCap& cap) {
  auto copy = std::make_shared<const CustomLineCap>(cap);
  GDIP_CHECK(GdipSetPenCustomEndCap(native_.get(), copy->native()));
  customEnd_ = std::move(copy);
  endCap_ = LineCapCustom;
}

void Pen::setLineJoin(LineJoin join) {
  GDIP_CHECK(GdipSetPenLineJoin(native_.get(), join));
  lineJoin_ = join;
}

void Pen::setMiterLimit(float limit) {
  GDIP_CHECK(GdipSetPenMiterLimit(native_.get(), limit));
  miterLimit_ = limit < 1 ? 1 : limit;
}

void Pen::setAlignment(PenAlignment alignment) {
  GDIP_CHECK(GdipSetPenMode(native_.get(), alignment));
  alignment_ = alignment;
}

void Pen::setDashStyle(DashStyle style) {
  if (style == DashStyleCustom && customDash_.empty()) throw Error(InvalidParameter, "custom dash without a pattern");
  GDIP_CHECK(GdipSetPenDashStyle(native_.get(), style));
  dashStyle_ = style;
}

void Pen::setDashPattern(const std::vector<float>& pattern) {
  if (pattern.empty()) throw Error(InvalidParameter, "empty dash pattern");
  for (float f : pattern)
    if (!std::isfinite(f) || f <= 0) throw Error(InvalidParameter, "dash length is not positive");
  GDIP_CHECK(GdipSetPenDashArray(native_.get(), pattern.data(), static_cast<INT>(pattern.size())));
  customDash_ = pattern;
  dashStyle_ = DashStyleCustom;
}

std::vector<float> Pen::dashPattern() const {
  switch (dashStyle_) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return customDash_;
    default: return {};
  }
}

void Pen::setDashOffset(float offset) {
  GDIP_CHECK(GdipSetPenDashOffset(native_.get(), offset));
  dashOffset_ = offset;
}

bool Pen::usesOwnStroking() const {
  auto plain = [](LineCap c) { return c == LineCapFlat || c == LineCapSquare || c == LineCapRound; };
  if (startCap_ != endCap_ || !plain(startCap_)) return true;
  return dashStyle_ != DashStyleSolid && (startCap_ != LineCapFlat || dashCap_ != DashCapFlat);
}

}  // namespace platform::gdiplus
