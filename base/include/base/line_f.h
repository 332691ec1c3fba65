#pragma once
// TZorvLineF: the persistent line through an origin point and a direction point, with its
// equation A*x + B*y + C = 0 cached (largest coefficient normalised to +-1) and rebuilt
// lazily after either point moved.

#include <memory>

#include "base/gdip_types.h"
#include "base/point_f.h"
#include "base/xml_persistent.h"

namespace zorv {

class TZorvPointFList;

class TZorvLineF : public TXmlPersistent {
  ZORV_CLASS(TZorvLineF, TXmlPersistent)

 public:
  // The sentinel point that IntersectWith gives parallel lines: (+M, +M) for the same line,
  // (-M, -M) for distinct ones.
  static const float M;

  // Both points at (0, 0), all cached values 0, not dirty.
  TZorvLineF();
  TZorvLineF(PointF P1, PointF P2);  // CreatePoints
  ~TZorvLineF() override;

  // The published coordinates; a value single-equal to the point's is ignored.
  float GetOriginX() const { return origin_.GetX(); }
  void SetOriginX(float value);
  float GetOriginY() const { return origin_.GetY(); }
  void SetOriginY(float value);
  float GetDirectionX() const { return direction_.GetX(); }
  void SetDirectionX(float value);
  float GetDirectionY() const { return direction_.GetY(); }
  void SetDirectionY(float value);

  double GetA() const;
  double GetB() const;
  double GetC() const;
  // The distance from the origin to the direction point.
  double GetOriginDistance() const;
  double GetDirectionAngle() const;
  PointF GetOriginPoint() const { return origin_.GetPointF(); }
  PointF GetDirectionPoint() const { return direction_.GetPointF(); }
  // Nothing when P is single-equal to the current point.
  void SetOriginPoint(PointF P);
  void SetDirectionPoint(PointF P);

  // Rebuilds the cached equation, length and direction when a point moved.
  virtual void Recalc() const;
  // Intersection with L taken as a whole line. Parallel lines give false and the sentinel.
  virtual bool IntersectWith(const TZorvLineF& L, PointF& P) const;
  virtual void SetPoints(Point P1, Point P2);
  virtual void SetPointsF(PointF P1, PointF P2);

  // IntersectWith the line through P1 and P2.
  bool IntersectPoints(PointF P1, PointF P2, PointF& P) const;
  // abs(A*x + B*y + C) <= 0.001.
  bool ContainsPoint(PointF P) const;
  PointF PerpendicularFoot(PointF P) const;
  // The point on the ray origin -> direction point at distance D (negative D goes backwards).
  PointF PointAtDistance(double D) const;
  // P moved by the vector origin -> direction point.
  PointF Translate(PointF P) const;
  // The ratio in which P divides origin -> direction point: 0 at the origin, > 0 strictly
  // between the ends, -1 at the direction point, < -1 beyond it and in (-1, 0) before the
  // origin. The midpoint gives 1.0005.
  double DivisionRatio(PointF P) const;
  // Clears List and appends the points where the line meets the circle: two points (the one
  // on the direction point's side first), the tangent point alone, or none (false).
  bool IntersectCircle(PointF Centre, TZorvPointFList& List, float Radius, float Tolerance) const;

 protected:
  bool Dirty() const { return dirty_; }

 private:
  void markDirty() { dirty_ = true; }

  TZorvPointF origin_;
  TZorvPointF direction_;
  // Cache, rebuilt by Recalc while dirty_.
  mutable double a_ = 0, b_ = 0, c_ = 0;
  mutable double length_ = 0;
  mutable double directionAngle_ = 0;
  mutable bool dirty_ = false;
};

}  // namespace zorv
