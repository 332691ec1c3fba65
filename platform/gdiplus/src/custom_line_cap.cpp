#include "platform/gdiplus/custom_line_cap.h"

#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

CustomLineCap::CustomLineCap(const Path* fillPath, const Path* strokePath, LineCap baseCap, float baseInset)
    : baseCap_(baseCap), baseInset_(baseInset) {
  ensureStarted();
  if (fillPath) fill_.emplace(*fillPath);
  if (strokePath) stroke_.emplace(*strokePath);
  create();
}

CustomLineCap::CustomLineCap(const CustomLineCap& other)
    : fill_(other.fill_), stroke_(other.stroke_), baseCap_(other.baseCap_), baseInset_(other.baseInset_),
      strokeJoin_(other.strokeJoin_) {
  create();
}

CustomLineCap& CustomLineCap::operator=(const CustomLineCap& other) {
  if (this != &other) {
    CustomLineCap copy(other);
    std::swap(fill_, copy.fill_);
    std::swap(stroke_, copy.stroke_);
    std::swap(baseCap_, copy.baseCap_);
    std::swap(baseInset_, copy.baseInset_);
    std::swap(strokeJoin_, copy.strokeJoin_);
    std::swap(native_, copy.native_);
  }
  return *this;
}

CustomLineCap::~CustomLineCap() {
  if (native_) GdipDeleteCustomLineCap(native_);
}

void CustomLineCap::create() {
  GDIP_CHECK(GdipCreateCustomLineCap(fill_ ? fill_->native() : nullptr, stroke_ ? stroke_->native() : nullptr,
                                     baseCap_, baseInset_, &native_));
  if (strokeJoin_ != LineJoinMiter) GDIP_CHECK(GdipSetCustomLineCapStrokeJoin(native_, strokeJoin_));
}

void CustomLineCap::setStrokeJoin(LineJoin join) {
  GDIP_CHECK(GdipSetCustomLineCapStrokeJoin(native_, join));
  strokeJoin_ = join;
}

}  // namespace platform::gdiplus
