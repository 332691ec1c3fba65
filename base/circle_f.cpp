#include "base/circle_f.h"

#include <cmath>
#include <numbers>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "base/point_f_list.h"

namespace zorv {

namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

// The point at `distance` from `from` towards `to`.
PointF towards(PointF from, PointF to, Extended distance) {
  const TZorvLineF line(from, to);
  return line.PointAtDistance(static_cast<double>(distance));
}

// The tangent at the point where the circles touch, written to both lists.
bool touchTangent(const TZorvCircleF& C1, const TZorvCircleF& C2, TZorvPointFList& L1, TZorvPointFList& L2) {
  const bool firstIsBig = C1.GetRadius() > C2.GetRadius();
  const TZorvCircleF& big = firstIsBig ? C1 : C2;
  const TZorvCircleF& small = firstIsBig ? C2 : C1;
  const PointF touch = towards(big.GetCentre(), small.GetCentre(), big.GetRadius());
  const PointF q1 = TZorvGDIPfn::RotatePointAbout(touch, big.GetCentre(), kQuarterTurn);
  const PointF q2 = TZorvGDIPfn::RotatePointAbout(touch, q1, -2 * kQuarterTurn);
  L1.AddPoint(q1);
  L1.AddPoint(q2);
  L2.AddPoint(q1);
  L2.AddPoint(q2);
  return true;
}

// Tangents through a centre of similitude: the tangent points of both circles seen from it.
bool tangentsThrough(const TZorvCircleF& C1, const TZorvCircleF& C2, PointF centre, TZorvPointFList& L1,
                     TZorvPointFList& L2) {
  TZorvPointFList a, b;
  if (!CircleTangentPoints(C1, centre, a) || !CircleTangentPoints(C2, centre, b)) return false;
  if (a.GetCount() < 2 || b.GetCount() < 2) return false;
  L1.AddPoint(a.GetPointAt(0));
  L1.AddPoint(b.GetPointAt(0));
  L2.AddPoint(a.GetPointAt(1));
  L2.AddPoint(b.GetPointAt(1));
  return true;
}

bool innerTangents(const TZorvCircleF& C1, const TZorvCircleF& C2, TZorvPointFList& L1, TZorvPointFList& L2) {
  const Extended d = TZorvGDIPfn::Distance(C1.GetCentre(), C2.GetCentre());
  const Extended radii = Extended(C1.GetRadius()) + C2.GetRadius();
  if (radii <= 0) return false;
  const PointF h = towards(C1.GetCentre(), C2.GetCentre(), d * C1.GetRadius() / radii);
  return tangentsThrough(C1, C2, h, L1, L2);
}

bool outerTangents(const TZorvCircleF& C1, const TZorvCircleF& C2, TZorvPointFList& L1, TZorvPointFList& L2,
                   float Tolerance) {
  if (SameSingle(C1.GetRadius(), C2.GetRadius())) {
    // Parallel tangents: the diameters perpendicular to the line of centres give the points.
    const PointF u = TZorvGDIPfn::RotatePointAbout(C1.GetCentre(), C2.GetCentre(), kQuarterTurn);
    const PointF v = TZorvGDIPfn::RotatePointAbout(C2.GetCentre(), C1.GetCentre(), kQuarterTurn);
    TZorvPointFList a, b;
    if (!TZorvLineF(C1.GetCentre(), u).IntersectCircle(C1.GetCentre(), a, C1.GetRadius(), Tolerance)) return false;
    if (!TZorvLineF(C2.GetCentre(), v).IntersectCircle(C2.GetCentre(), b, C2.GetRadius(), Tolerance)) return false;
    if (a.GetCount() < 2 || b.GetCount() < 2) return false;
    // b[1] lies on a[0]'s side.
    L1.AddPoint(a.GetPointAt(0));
    L1.AddPoint(b.GetPointAt(1));
    L2.AddPoint(a.GetPointAt(1));
    L2.AddPoint(b.GetPointAt(0));
    return true;
  }
  const bool firstIsBig = C1.GetRadius() > C2.GetRadius();
  const TZorvCircleF& big = firstIsBig ? C1 : C2;
  const TZorvCircleF& small = firstIsBig ? C2 : C1;
  const Extended d = TZorvGDIPfn::Distance(C1.GetCentre(), C2.GetCentre());
  const Extended s = small.GetRadius() * d / (Extended(big.GetRadius()) - small.GetRadius());
  const PointF e = towards(big.GetCentre(), small.GetCentre(), d + s);
  return tangentsThrough(C1, C2, e, L1, L2);
}

}  // namespace

ZORV_PUBLISHED(TZorvCircleF, prop("Radius", &Self::GetRadius, &Self::SetRadius))

void TZorvCircleF::SetRadius(float value) {
  if (SameSingle(value, radius_)) return;
  radius_ = value;
  Changed();
}

int CircleRelation(const TZorvCircleF& C1, const TZorvCircleF& C2, float Tolerance) {
  const Extended d = TZorvGDIPfn::Distance(C1.GetCentre(), C2.GetCentre());
  const Extended sum = Extended(C1.GetRadius()) + C2.GetRadius();
  const Extended difference = std::fabs(Extended(C1.GetRadius()) - C2.GetRadius());
  if (SameWithin(d, sum, Tolerance)) return crTouchingOutside;
  if (SameWithin(d, difference, Tolerance)) return crTouchingInside;
  if (d > sum) return crApart;
  if (d <= difference || d == sum) return crOverlapping;
  return crIntersecting;
}

bool CircleTangentPoints(const TZorvCircleF& Circle, PointF P, TZorvPointFList& List) {
  List.Clear();
  const Extended d = TZorvGDIPfn::Distance(Circle.GetCentre(), P);
  const Extended radius = Circle.GetRadius();
  if (SameSingle(d, radius)) {
    List.AddPoint(P);
    return true;
  }
  if (d <= radius) return false;
  const PointF t0 = towards(Circle.GetCentre(), P, radius);
  const float a = static_cast<float>(std::acos(radius / d));
  List.AddPoint(TZorvGDIPfn::RotatePointAbout(Circle.GetCentre(), t0, a));
  List.AddPoint(TZorvGDIPfn::RotatePointAbout(Circle.GetCentre(), t0, -a));
  return true;
}

bool CircleCommonTangents(const TZorvCircleF& C1, const TZorvCircleF& C2, TZorvPointFList& L1,
                          TZorvPointFList& L2, int Mode, float Tolerance) {
  switch (CircleRelation(C1, C2, Tolerance)) {
    case crTouchingInside:
      return touchTangent(C1, C2, L1, L2);
    case crIntersecting:
      return Mode == 1 && outerTangents(C1, C2, L1, L2, Tolerance);
    case crTouchingOutside:
      if (Mode == 0) return touchTangent(C1, C2, L1, L2);
      return Mode == 1 && outerTangents(C1, C2, L1, L2, Tolerance);
    case crApart:
      if (Mode == 0) return innerTangents(C1, C2, L1, L2);
      return Mode == 1 && outerTangents(C1, C2, L1, L2, Tolerance);
    default:
      return false;
  }
}

}  // namespace zorv
