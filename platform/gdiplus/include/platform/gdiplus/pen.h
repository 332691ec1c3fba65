#pragma once
// A GDI+ pen, owned; copies clone it. The pen remembers what it was given (caps, dashes,
// joins, custom caps) because libgdiplus ignores the end cap and the dash cap and drops the
// gaps of dashed pens with round or square caps: such pens are stroked by this layer
// (widened and filled) instead of by libgdiplus. See usesOwnStroking().

#include <memory>
#include <vector>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/custom_line_cap.h"
#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class Pen {
 public:
  explicit Pen(ARGB color, float width = 1.0f);
  explicit Pen(const Brush& brush, float width = 1.0f);

  float width() const { return width_; }
  void setWidth(float width);
  const Brush& brush() const { return brush_; }
  void setBrush(const Brush& brush);
  void setColor(ARGB color);

  LineCap startCap() const { return startCap_; }
  LineCap endCap() const { return endCap_; }
  DashCap dashCap() const { return dashCap_; }
  void setStartCap(LineCap cap);
  void setEndCap(LineCap cap);
  void setDashCap(DashCap cap);
  void setLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
  // The pen keeps its own copy of the cap; the start or end cap becomes LineCapCustom.
  void setCustomStartCap(const CustomLineCap& cap);
  void setCustomEndCap(const CustomLineCap& cap);
  const CustomLineCap* customStartCap() const { return customStart_.get(); }
  const CustomLineCap* customEndCap() const { return customEnd_.get(); }

  LineJoin lineJoin() const { return lineJoin_; }
  void setLineJoin(LineJoin join);
  float miterLimit() const { return miterLimit_; }
  void setMiterLimit(float limit);
  PenAlignment alignment() const { return alignment_; }
  void setAlignment(PenAlignment alignment);

  DashStyle dashStyle() const { return dashStyle_; }
  void setDashStyle(DashStyle style);
  // Dash and gap lengths in multiples of the width; the style becomes DashStyleCustom.
  // Throws Error(InvalidParameter) for an empty pattern or a length that is not positive.
  void setDashPattern(const std::vector<float>& pattern);
  // The pattern of the current style (empty for solid), in multiples of the width.
  std::vector<float> dashPattern() const;
  float dashOffset() const { return dashOffset_; }
  void setDashOffset(float offset);

  // True when libgdiplus would draw this pen differently from GDI+: different start and end
  // caps, anchor, triangle or custom caps, or a dashed pen with any cap. Drawing through
  // Graphics then widens and fills instead.
  bool usesOwnStroking() const;

  flat::GpPen* native() const { return native_.get(); }

 private:
  void init(float width);
  detail::Handle<flat::GpPen, flat::GdipClonePen, flat::GdipDeletePen> native_;
  Brush brush_;
  float width_ = 1.0f;
  LineCap startCap_ = LineCapFlat, endCap_ = LineCapFlat;
  DashCap dashCap_ = DashCapFlat;
  std::shared_ptr<const CustomLineCap> customStart_, customEnd_;
  LineJoin lineJoin_ = LineJoinMiter;
  float miterLimit_ = 10.0f;
  PenAlignment alignment_ = PenAlignmentCenter;
  DashStyle dashStyle_ = DashStyleSolid;
  std::vector<float> customDash_;
  float dashOffset_ = 0;
};

}  // namespace platform::gdiplus
