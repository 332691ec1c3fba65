#pragma once
// TZorvSegmentF: the segment between a line's origin and direction point. A point is on it
// when it is on the line and divides the segment in a positive ratio, or is the direction
// point itself (the origin is not counted).

#include "base/line_f.h"

namespace platform::gdiplus {
class Graphics;
class Pen;
}  // namespace platform::gdiplus

namespace zorv {

class TZorvSegmentF : public TZorvLineF {
  ZORV_CLASS(TZorvSegmentF, TZorvLineF)

 public:
  TZorvSegmentF() = default;
  using TZorvLineF::TZorvLineF;

  void Recalc() const override;
  // Meets L (a whole line) within the segment; P is set whenever the lines meet.
  bool IntersectWith(const TZorvLineF& L, PointF& P) const override;
  void SetPointsF(PointF P1, PointF P2) override;
  bool ContainsPoint(PointF P) const;
  PointF GetMidPoint() const;
  // One line from the origin to the direction point (with a TZorvLocusPen, as a rule).
  void Draw(platform::gdiplus::Graphics& Graphics, const platform::gdiplus::Pen& Pen) const;

 private:
  mutable PointF midPoint_;
};

}  // namespace zorv
