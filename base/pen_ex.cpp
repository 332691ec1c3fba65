#include "base/pen_ex.h"

#include <string>
#include <vector>

#include "base/float_compare.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/path.h"

namespace zorv {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TZorvPenEx,
               prop("Alignment", &Self::GetAlignment, &Self::SetAlignment),
               prop("Brush", &Self::Brush),
               prop("DashStyle", &Self::GetDashStyle, &Self::SetDashStyle),
               prop("EndCap", &Self::GetEndCap, &Self::SetEndCap),
               prop("LineJoin", &Self::GetLineJoin, &Self::SetLineJoin),
               prop("StartCap", &Self::GetStartCap, &Self::SetStartCap),
               prop("Width", &Self::GetWidth, &Self::SetWidth))

namespace {

// A stored cap code as GDI+ takes it; codes GDI+ does not know (a damaged file) draw flat.
gp::LineCap plainCap(std::int32_t code) {
  switch (code) {
    case gp::LineCapFlat:
    case gp::LineCapSquare:
    case gp::LineCapRound:
    case gp::LineCapTriangle:
    case gp::LineCapNoAnchor:
    case gp::LineCapSquareAnchor:
    case gp::LineCapRoundAnchor:
    case gp::LineCapDiamondAnchor:
      return static_cast<gp::LineCap>(code);
    default:
      platform::debugOutput("pen: unknown line cap " + std::to_string(code) + "; drawn flat");
      return gp::LineCapFlat;
  }
}

}  // namespace

TZorvPenEx::TZorvPenEx() : brush_(std::make_unique<TZorvBrushEx>()) {
  brush_->OnChange = [this](platform::TObject*) { Changed(); };
}

void TZorvPenEx::SetAlignment(PenAlignment value) { StoreChanged(alignment_, value); }
void TZorvPenEx::SetDashStyle(DashStyle value) { StoreChanged(dashStyle_, value); }
void TZorvPenEx::SetEndCap(std::int32_t value) { StoreChanged(endCap_, value); }
void TZorvPenEx::SetLineJoin(LineJoin value) { StoreChanged(lineJoin_, value); }
void TZorvPenEx::SetStartCap(std::int32_t value) { StoreChanged(startCap_, value); }

void TZorvPenEx::SetWidth(float value) {
  if (SameSingle(value, width_)) return;
  width_ = value;
  Changed();
}

void TZorvPenEx::SetBrush(const TZorvBrushEx* brush) {
  if (brush && brush != brush_.get()) brush_->Assign(brush);
  Changed();
}

gp::CustomLineCap TZorvPenEx::BuildArrowCap(float width) {
  const int a = width < 2 ? 3 : width < 3 ? 2 : 1;
  std::vector<gp::PointF> points;
  for (int k = 0; k < a; ++k) {
    const float x = static_cast<float>(a - k), y = static_cast<float>(-2 * a + k);
    points.insert(points.end(), {{0, 0}, {x, y}, {-x, y}, {0, 0}});
  }
  gp::Path stroke;
  stroke.addPolygon(points);
  gp::Path fill;
  return gp::CustomLineCap(&fill, &stroke, gp::LineCapFlat, 0);
}

const gp::Pen& TZorvPenEx::GetGPPen() const {
  if (native_ && !IsDirty()) return *native_;
  native_.reset();
  auto pen = std::make_unique<gp::Pen>(brush_->GetGPBrush(), width_);
  // Values outside the enumerations come only from damaged files: GDI+'s defaults then.
  pen->setDashStyle(dashStyle_ >= gp::DashStyleSolid && dashStyle_ <= gp::DashStyleDashDotDot ? dashStyle_
                                                                                             : gp::DashStyleSolid);
  pen->setAlignment(alignment_ == gp::PenAlignmentInset ? gp::PenAlignmentInset : gp::PenAlignmentCenter);
  pen->setLineJoin(lineJoin_ >= gp::LineJoinMiter && lineJoin_ <= gp::LineJoinMiterClipped ? lineJoin_
                                                                                            : gp::LineJoinMiter);
  if (startCap_ == ArrowCapCode)
    pen->setCustomStartCap(BuildArrowCap(width_));
  else
    pen->setStartCap(plainCap(startCap_));
  if (endCap_ == ArrowCapCode)
    pen->setCustomEndCap(BuildArrowCap(width_));
  else
    pen->setEndCap(plainCap(endCap_));
  native_ = std::move(pen);
  ClearDirty();
  return *native_;
}

}  // namespace zorv
