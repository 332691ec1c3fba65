#include "platform/gdiplus/pen.h"

#include <cmath>
#include <utility>

#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

Pen::Pen(ARGB color, float width) : brush_(Brush::solid(color)) { init(width); }

Pen::Pen(const Brush& brush, float width) : brush_(brush) { init(width); }

void Pen::init(float width) {
  if (!std::isfinite(width) || width < 0) throw Error(InvalidParameter, "pen width is not valid");
  width_ = width;
  GDIP_CHECK(GdipCreatePen2(brush_.native(), width, UnitWorld, &native_));
}

Pen::Pen(const Pen& other)
    : brush_(other.brush_), width_(other.width_), startCap_(other.startCap_), endCap_(other.endCap_),
      dashCap_(other.dashCap_), customStart_(other.customStart_), customEnd_(other.customEnd_),
      lineJoin_(other.lineJoin_), miterLimit_(other.miterLimit_), alignment_(other.alignment_),
      dashStyle_(other.dashStyle_), customDash_(other.customDash_), dashOffset_(other.dashOffset_) {
  GDIP_CHECK(GdipClonePen(other.native_, &native_));
}

Pen& Pen::operator=(const Pen& other) {
  if (this != &other) *this = Pen(other);
  return *this;
}

Pen::Pen(Pen&& other) noexcept
    : native_(std::exchange(other.native_, nullptr)), brush_(std::move(other.brush_)), width_(other.width_),
      startCap_(other.startCap_), endCap_(other.endCap_), dashCap_(other.dashCap_),
      customStart_(std::move(other.customStart_)), customEnd_(std::move(other.customEnd_)),
      lineJoin_(other.lineJoin_), miterLimit_(other.miterLimit_), alignment_(other.alignment_),
      dashStyle_(other.dashStyle_), customDash_(std::move(other.customDash_)), dashOffset_(other.dashOffset_) {}

Pen& Pen::operator=(Pen&& other) noexcept {
  std::swap(native_, other.native_);
  std::swap(brush_, other.brush_);
  width_ = other.width_;
  startCap_ = other.startCap_;
  endCap_ = other.endCap_;
  dashCap_ = other.dashCap_;
  customStart_ = std::move(other.customStart_);
  customEnd_ = std::move(other.customEnd_);
  lineJoin_ = other.lineJoin_;
  miterLimit_ = other.miterLimit_;
  alignment_ = other.alignment_;
  dashStyle_ = other.dashStyle_;
  customDash_ = std::move(other.customDash_);
  dashOffset_ = other.dashOffset_;
  return *this;
}

Pen::~Pen() {
  if (native_) GdipDeletePen(native_);
}

void Pen::setWidth(float width) {
  if (!std::isfinite(width) || width < 0) throw Error(InvalidParameter, "pen width is not valid");
  GDIP_CHECK(GdipSetPenWidth(native_, width));
  width_ = width;
}

void Pen::setBrush(const Brush& brush) {
  Brush copy(brush);
  GDIP_CHECK(GdipSetPenBrushFill(native_, copy.native()));
  brush_ = std::move(copy);
}

void Pen::setColor(ARGB color) { setBrush(Brush::solid(color)); }

void Pen::setStartCap(LineCap cap) {
  GDIP_CHECK(GdipSetPenStartCap(native_, cap));
  startCap_ = cap;
  customStart_.reset();
}

void Pen::setEndCap(LineCap cap) {
  GDIP_CHECK(GdipSetPenEndCap(native_, cap));
  endCap_ = cap;
  customEnd_.reset();
}

void Pen::setDashCap(DashCap cap) {
  if (cap != DashCapFlat && cap != DashCapRound && cap != DashCapTriangle) cap = DashCapFlat;
  GDIP_CHECK(GdipSetPenDashCap197819(native_, cap));
  dashCap_ = cap;
}

void Pen::setLineCap(LineCap startCap, LineCap endCap, DashCap dashCap) {
  setStartCap(startCap);
  setEndCap(endCap);
  setDashCap(dashCap);
}

void Pen::setCustomStartCap(const CustomLineCap& cap) {
  auto copy = std::make_shared<const CustomLineCap>(cap);
  GDIP_CHECK(GdipSetPenCustomStartCap(native_, copy->native()));
  customStart_ = std::move(copy);
  startCap_ = LineCapCustom;
}

void Pen::setCustomEndCap(const CustomLineCap& cap) {
  auto copy = std::make_shared<const CustomLineCap>(cap);
  GDIP_CHECK(GdipSetPenCustomEndCap(native_, copy->native()));
  customEnd_ = std::move(copy);
  endCap_ = LineCapCustom;
}

void Pen::setLineJoin(LineJoin join) {
  GDIP_CHECK(GdipSetPenLineJoin(native_, join));
  lineJoin_ = join;
}

void Pen::setMiterLimit(float limit) {
  GDIP_CHECK(GdipSetPenMiterLimit(native_, limit));
  miterLimit_ = limit < 1 ? 1 : limit;
}

void Pen::setAlignment(PenAlignment alignment) {
  GDIP_CHECK(GdipSetPenMode(native_, alignment));
  alignment_ = alignment;
}

void Pen::setDashStyle(DashStyle style) {
  if (style == DashStyleCustom && customDash_.empty()) throw Error(InvalidParameter, "custom dash without a pattern");
  GDIP_CHECK(GdipSetPenDashStyle(native_, style));
  dashStyle_ = style;
}

void Pen::setDashPattern(const std::vector<float>& pattern) {
  if (pattern.empty()) throw Error(InvalidParameter, "empty dash pattern");
  for (float f : pattern)
    if (!std::isfinite(f) || f <= 0) throw Error(InvalidParameter, "dash length is not positive");
  GDIP_CHECK(GdipSetPenDashArray(native_, pattern.data(), static_cast<INT>(pattern.size())));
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
  GDIP_CHECK(GdipSetPenDashOffset(native_, offset));
  dashOffset_ = offset;
}

bool Pen::usesOwnStroking() const {
  auto plain = [](LineCap c) { return c == LineCapFlat || c == LineCapSquare || c == LineCapRound; };
  if (startCap_ != endCap_ || !plain(startCap_)) return true;
  return dashStyle_ != DashStyleSolid && (startCap_ != LineCapFlat || dashCap_ != DashCapFlat);
}

}  // namespace platform::gdiplus
