#include "platform/gdiplus/custom_line_cap.h"

#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

CustomLineCap::CustomLineCap(const Path* fillPath, const Path* strokePath, LineCap baseCap, float baseInset)
    : baseCap_(baseCap), baseInset_(baseInset) {
  ensureStarted();
  if (fillPath) fill_.emplace(*fillPath);
  if (strokePath) stroke_.emplace(*strokePath);
  GDIP_CHECK(GdipCreateCustomLineCap(fill_ ? fill_->native() : nullptr, stroke_ ? stroke_->native() : nullptr,
                                     baseCap_, baseInset_, native_.out()));
}

void CustomLineCap::setStrokeJoin(LineJoin join) {
  GDIP_CHECK(GdipSetCustomLineCapStrokeJoin(native_.get(), join));
  strokeJoin_ = join;
}

}  // namespace platform::gdiplus
