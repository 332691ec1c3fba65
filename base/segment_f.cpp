#include "base/segment_f.h"

#include "base/float_compare.h"
#include "platform/gdiplus/graphics.h"

namespace zorv {

ZORV_PUBLISHED(TZorvSegmentF)

void TZorvSegmentF::Recalc() const {
  if (!Dirty()) return;
  TZorvLineF::Recalc();
  const PointF o = GetOriginPoint();
  const PointF d = GetDirectionPoint();
  midPoint_ = {static_cast<float>((Extended(o.X) + d.X) / 2), static_cast<float>((Extended(o.Y) + d.Y) / 2)};
}

bool TZorvSegmentF::IntersectWith(const TZorvLineF& L, PointF& P) const {
  return TZorvLineF::IntersectWith(L, P) && ContainsPoint(P);
}

void TZorvSegmentF::SetPointsF(PointF P1, PointF P2) { TZorvLineF::SetPointsF(P1, P2); }

bool TZorvSegmentF::ContainsPoint(PointF P) const {
  if (!TZorvLineF::ContainsPoint(P)) return false;
  const double r = DivisionRatio(P);
  return r > 0 || SameSingle(r, -1);
}

PointF TZorvSegmentF::GetMidPoint() const {
  Recalc();
  return midPoint_;
}

void TZorvSegmentF::Draw(platform::gdiplus::Graphics& Graphics, const platform::gdiplus::Pen& Pen) const {
  Graphics.drawLine(Pen, GetOriginPoint(), GetDirectionPoint());
}

}  // namespace zorv
