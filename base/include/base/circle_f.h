#pragma once
// Circles and the constructions on them: how two circles lie to each other, the tangent
// points from a point, and the common tangents of two circles.

#include <memory>

#include "base/gdip_types.h"
#include "base/xml_persistent.h"

namespace zorv {

class TZorvPointFList;

class TZorvCircleF : public TXmlPersistent {
  ZORV_CLASS(TZorvCircleF, TXmlPersistent)

 public:
  TZorvCircleF() = default;
  TZorvCircleF(PointF centre, float radius) : centre_(centre), radius_(radius) {}

  // The centre is not persisted.
  PointF GetCentre() const { return centre_; }
  void SetCentre(PointF value) { centre_ = value; }
  float GetRadius() const { return radius_; }
  // A value single-equal to the current one is ignored.
  void SetRadius(float value);

 private:
  PointF centre_;
  float radius_ = 0;
};

// Relation codes of CircleRelation.
enum TCircleRelation : int {
  crOverlapping = 0,  // one inside the other (or exactly touching when Tolerance is not 0)
  crTouchingInside = 1,
  crIntersecting = 2,
  crTouchingOutside = 3,
  crApart = 4,
};

// Equality of distances within Tolerance (0: the extended-precision rule).
int CircleRelation(const TZorvCircleF& C1, const TZorvCircleF& C2, float Tolerance);
// Clears List; P on the circle gives P alone, P inside gives false, otherwise the two
// tangent points, the first one reached by turning clockwise on screen.
bool CircleTangentPoints(const TZorvCircleF& Circle, PointF P, TZorvPointFList& List);
// Mode 0: the inner (crossing) tangents, or the tangent at the touching point; Mode 1: the
// outer tangents. Each tangent found is two points, the first appended to L1, the second to
// L2; a single touching tangent goes to both lists.
bool CircleCommonTangents(const TZorvCircleF& C1, const TZorvCircleF& C2, TZorvPointFList& L1,
                          TZorvPointFList& L2, int Mode, float Tolerance);

}  // namespace zorv
