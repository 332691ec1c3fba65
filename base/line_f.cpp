#include "base/line_f.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/point_f_list.h"

namespace zorv {

ZORV_PUBLISHED(TZorvLineF,
               prop("DirectionX", &Self::GetDirectionX, &Self::SetDirectionX),
               prop("DirectionY", &Self::GetDirectionY, &Self::SetDirectionY),
               prop("OriginX", &Self::GetOriginX, &Self::SetOriginX),
               prop("OriginY", &Self::GetOriginY, &Self::SetOriginY))

const float TZorvLineF::M = std::numeric_limits<float>::max();

TZorvLineF::TZorvLineF() {
  // Either point moving invalidates the cached equation.
  origin_.OnChange = [this](platform::TObject*) { markDirty(); };
  direction_.OnChange = [this](platform::TObject*) { markDirty(); };
}

TZorvLineF::TZorvLineF(PointF P1, PointF P2) : TZorvLineF() {
  SetOriginPoint(P1);
  SetDirectionPoint(P2);
}

TZorvLineF::~TZorvLineF() = default;

void TZorvLineF::SetOriginX(float value) {
  if (SameSingle(value, origin_.GetX())) return;
  origin_.SetX(value);
  Changed();
}

void TZorvLineF::SetOriginY(float value) {
  if (SameSingle(value, origin_.GetY())) return;
  origin_.SetY(value);
  Changed();
}

void TZorvLineF::SetDirectionX(float value) {
  if (SameSingle(value, direction_.GetX())) return;
  direction_.SetX(value);
  Changed();
}

void TZorvLineF::SetDirectionY(float value) {
  if (SameSingle(value, direction_.GetY())) return;
  direction_.SetY(value);
  Changed();
}

double TZorvLineF::GetA() const {
  Recalc();
  return a_;
}

double TZorvLineF::GetB() const {
  Recalc();
  return b_;
}

double TZorvLineF::GetC() const {
  Recalc();
  return c_;
}

double TZorvLineF::GetOriginDistance() const {
  Recalc();
  return length_;
}

double TZorvLineF::GetDirectionAngle() const {
  Recalc();
  return directionAngle_;
}

void TZorvLineF::SetOriginPoint(PointF P) {
  if (TZorvGDIPfn::SamePoint(origin_.GetPointF(), P, 0)) return;
  origin_.SetPointF(P);
  Changed();
}

void TZorvLineF::SetDirectionPoint(PointF P) {
  if (TZorvGDIPfn::SamePoint(direction_.GetPointF(), P, 0)) return;
  direction_.SetPointF(P);
  Changed();
}

void TZorvLineF::Recalc() const {
  if (!dirty_) return;
  const Extended ox = origin_.GetX(), oy = origin_.GetY();
  const Extended dx = direction_.GetX(), dy = direction_.GetY();
  Extended a = dy - oy;
  Extended b = ox - dx;
  Extended c = -a * ox - b * oy;
  const Extended m = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  if (!SameDouble(m, 0)) {
    a /= m;
    b /= m;
    c /= m;
  } else {
    a *= m;
    b *= m;
    c *= m;
  }
  a_ = static_cast<double>(a);
  b_ = static_cast<double>(b);
  c_ = static_cast<double>(c);
  directionAngle_ = TZorvGDIPfn::LineAngle(direction_.GetPointF(), origin_.GetPointF());
  length_ = static_cast<double>(std::sqrt((dx - ox) * (dx - ox) + (dy - oy) * (dy - oy)));
  dirty_ = false;
}

bool TZorvLineF::IntersectWith(const TZorvLineF& L, PointF& P) const {
  const Extended a1 = GetA(), b1 = GetB(), c1 = GetC();
  const Extended a2 = L.GetA(), b2 = L.GetB(), c2 = L.GetC();
  const float d = static_cast<float>(b1 * a2 - b2 * a1);
  const float p = static_cast<float>(b1 * c2 - b2 * c1);
  const float q = static_cast<float>(c1 * a2 - c2 * a1);
  if (SameExtended(d, 0)) {
    P = SameExtended(p, 0) && SameExtended(q, 0) ? PointF{M, M} : PointF{-M, -M};
    return false;
  }
  P = {static_cast<float>(-Extended(p) / d), static_cast<float>(-Extended(q) / d)};
  return true;
}

void TZorvLineF::SetPoints(Point P1, Point P2) {
  SetPointsF({static_cast<float>(P1.X), static_cast<float>(P1.Y)}, {static_cast<float>(P2.X), static_cast<float>(P2.Y)});
}

void TZorvLineF::SetPointsF(PointF P1, PointF P2) {
  SetOriginPoint(P1);
  SetDirectionPoint(P2);
}

bool TZorvLineF::IntersectPoints(PointF P1, PointF P2, PointF& P) const {
  const TZorvLineF other(P1, P2);
  return IntersectWith(other, P);
}

bool TZorvLineF::ContainsPoint(PointF P) const {
  return std::fabs(Extended(GetA()) * P.X + Extended(GetB()) * P.Y + GetC()) <= 0.001L;
}

PointF TZorvLineF::PerpendicularFoot(PointF P) const {
  const Extended a = GetA(), b = GetB(), c = GetC();
  if (SameDouble(a, 0)) return {P.X, origin_.GetY()};
  if (SameDouble(b, 0)) return {origin_.GetX(), P.Y};
  const Extended n = a * a + b * b;
  return {static_cast<float>((b * b * P.X - a * b * P.Y - a * c) / n),
          static_cast<float>((a * a * P.Y - a * b * P.X - b * c) / n)};
}

PointF TZorvLineF::PointAtDistance(double D) const {
  const Extended length = GetOriginDistance();
  if (SameExtended(D, 0) || SameExtended(length, 0)) return origin_.GetPointF();
  const Extended f = D / length;
  return {static_cast<float>(origin_.GetX() + (Extended(direction_.GetX()) - origin_.GetX()) * f),
          static_cast<float>(origin_.GetY() + (Extended(direction_.GetY()) - origin_.GetY()) * f)};
}

PointF TZorvLineF::Translate(PointF P) const {
  return {static_cast<float>(Extended(P.X) + direction_.GetX() - origin_.GetX()),
          static_cast<float>(Extended(P.Y) + direction_.GetY() - origin_.GetY())};
}

double TZorvLineF::DivisionRatio(PointF P) const {
  const Extended ox = origin_.GetX(), oy = origin_.GetY();
  const Extended dx = direction_.GetX(), dy = direction_.GetY();
  Extended r;
  if (std::fabs(P.X - dx) <= 1e-5L) {
    if (std::fabs(P.Y - dy) <= 1e-5L) return -1;
    r = (P.Y - oy) / (dy - P.Y);
  } else {
    r = (P.X - ox) / (dx - P.X);
  }
  if (SameExtended(r, 1)) r += 0.0005L;
  return static_cast<double>(r);
}

bool TZorvLineF::IntersectCircle(PointF Centre, TZorvPointFList& List, float Radius, float Tolerance) const {
  List.Clear();
  const PointF foot = PerpendicularFoot(Centre);
  const Extended c = TZorvGDIPfn::Distance(foot, Centre);
  // The two points are measured from the foot along the line, the first towards the
  // direction point. The direction is this line's own (reversed when the foot lies beyond
  // the direction point), so a foot that is the direction point itself, or lies a rounding
  // error off the line, still gives two distinct points on the line.
  const Extended vx = Extended(direction_.GetX()) - origin_.GetX();
  const Extended vy = Extended(direction_.GetY()) - origin_.GetY();
  const Extended towards = (direction_.GetX() - Extended(foot.X)) * vx + (direction_.GetY() - Extended(foot.Y)) * vy;
  const Extended sense = towards < 0 ? -1 : 1;
  const TZorvLineF along(foot, {static_cast<float>(foot.X + sense * vx), static_cast<float>(foot.Y + sense * vy)});
  Extended offset;
  if (SameWithin(c, 0, Tolerance)) {
    offset = Radius;
  } else if (SameWithin(c, Radius, Tolerance)) {
    List.AddPoint(foot);
    return true;
  } else if (Radius <= c) {
    return false;
  } else {
    offset = std::sqrt(Extended(Radius) * Radius - c * c);
  }
  List.AddPoint(along.PointAtDistance(static_cast<double>(offset)));
  List.AddPoint(along.PointAtDistance(static_cast<double>(-offset)));
  return true;
}

}  // namespace zorv
