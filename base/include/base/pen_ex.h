#pragma once
// TZorvPenEx: a persistent pen description (width, dashes, joins, caps and an owned brush)
// that builds its GDI+ pen on first use and after every change of itself or of its brush.
// Cap code 20 is the arrow cap of the drawing programs: nested open triangles, three for thin
// pens, two for medium and one for thick ones.

#include <cstdint>
#include <memory>

#include "base/brush_ex.h"
#include "base/gdip_base_ex.h"
#include "platform/gdiplus/custom_line_cap.h"
#include "platform/gdiplus/pen.h"

namespace zorv {

class TZorvPenEx : public TZorvGDIPBaseEx {
  ZORV_CLASS(TZorvPenEx, TZorvGDIPBaseEx)

 public:
  using PenAlignment = platform::gdiplus::PenAlignment;
  using DashStyle = platform::gdiplus::DashStyle;
  using LineJoin = platform::gdiplus::LineJoin;

  static constexpr std::int32_t ArrowCapCode = 20;

  // Width 1, solid, flat caps, mitred joins, an opaque black solid brush.
  TZorvPenEx();

  PenAlignment GetAlignment() const { return alignment_; }
  void SetAlignment(PenAlignment value);
  TZorvBrushEx* Brush() const { return brush_.get(); }
  // The owned brush takes the given one's properties.
  void SetBrush(const TZorvBrushEx* brush);
  DashStyle GetDashStyle() const { return dashStyle_; }
  void SetDashStyle(DashStyle value);
  std::int32_t GetEndCap() const { return endCap_; }
  void SetEndCap(std::int32_t value);
  LineJoin GetLineJoin() const { return lineJoin_; }
  void SetLineJoin(LineJoin value);
  std::int32_t GetStartCap() const { return startCap_; }
  void SetStartCap(std::int32_t value);
  float GetWidth() const { return width_; }
  // A width single-equal to the current one changes nothing.
  void SetWidth(float value);

  // The GDI+ pen, rebuilt when this pen or its brush changed; owned by this object.
  const platform::gdiplus::Pen& GetGPPen() const;

  // The arrow cap for a pen of the given width, in cap units (scaled by the width).
  static platform::gdiplus::CustomLineCap BuildArrowCap(float width);

 private:
  PenAlignment alignment_ = platform::gdiplus::PenAlignmentCenter;
  std::unique_ptr<TZorvBrushEx> brush_;
  DashStyle dashStyle_ = platform::gdiplus::DashStyleSolid;
  std::int32_t endCap_ = 0;
  LineJoin lineJoin_ = platform::gdiplus::LineJoinMiter;
  std::int32_t startCap_ = 0;
  float width_ = 1.0f;
  mutable std::unique_ptr<platform::gdiplus::Pen> native_;
};

}  // namespace zorv
