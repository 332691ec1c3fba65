#include "boardctrl/canvas/gestures.h"

#include <cmath>

#include "base/gdip_fn.h"
#include "base/math_fn.h"
#include "base/pen_ex.h"
#include "base/point_f_list.h"

namespace boardctrl {

using zorv::PointF;

namespace {

// Distance from p to the segment a-b (to a when the segment is a point).
double DistanceToSegment(PointF p, PointF a, PointF b) {
  const double abx = double(b.X) - a.X, aby = double(b.Y) - a.Y;
  const double apx = double(p.X) - a.X, apy = double(p.Y) - a.Y;
  const double len2 = abx * abx + aby * aby;
  double t = len2 > 0 ? (apx * abx + apy * aby) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(apx - t * abx, apy - t * aby);
}

struct Sector {
  float from, to;
  TGestureTypeEnum gesture;
};

// Tested in this order; 350..360 and 0..10 are both left to right.
constexpr Sector kSectors[] = {
    {350, 360, gteLeftToRight},          {0, 10, gteLeftToRight},
    {25, 65, gteLeftTopToRightBottom},   {80, 100, gteTopToBottom},
    {115, 155, gteRightTopToLeftBottom}, {170, 190, gteRightToLeft},
    {205, 245, gteRightBottomToLeftTop}, {260, 280, gteBottomToTop},
    {295, 335, gteLeftBottomToRightTop},
};

}  // namespace

TGestureTypeEnum GestureOfAngle(float degrees) {
  for (const Sector& s : kSectors)
    if (s.from <= degrees && degrees <= s.to) return s.gesture;
  return gteUnknown;
}

bool IsStraightStroke(PointF first, PointF last, std::span<const PointF> points, float penWidth) {
  const double reach = 5.0 * penWidth;
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    if (!(DistanceToSegment(points[i], first, last) <= reach)) return false;  // NaN is outside too
  return true;
}

TGestureTypeEnum GetGestureType(std::span<const PointF> points, float penWidth) {
  if (points.size() < 2) return gteUnknown;
  const PointF f = points.front(), l = points.back();
  if (zorv::TZorvGDIPfn::Distance(f, l) < 10 * penWidth) return gteUnknown;
  if (!IsStraightStroke(f, l, points, penWidth)) return gteUnknown;
  // LineAngle(P1, P2) is the direction of P1 seen from P2, in [0, 2 pi).
  return GestureOfAngle(zorv::TZorvMathfn::RadToDeg(zorv::TZorvGDIPfn::LineAngle(l, f)));
}

TGestureTypeEnum GetGestureType(const zorv::TZorvPointFList& points, const zorv::TZorvPenEx& pen) {
  return GetGestureType(points.GetPointArray(), pen.GetWidth());
}

bool IsStraightStroke(PointF first, PointF last, const zorv::TZorvPointFList& points, const zorv::TZorvPenEx& pen) {
  return IsStraightStroke(first, last, points.GetPointArray(), pen.GetWidth());
}

}  // namespace boardctrl
