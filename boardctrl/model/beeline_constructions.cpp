// The construction rules, drag rules and marks of TBeelineMeta (see beeline_meta.h).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/circle_f.h"
#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "base/point_f_list.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/circle_meta.h"
#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/point_meta.h"
#include "boardctrl/model/triangle_metas.h"
#include "platform/class_info.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

using Fn = zorv::TZorvGDIPfn;

gp::PointF OnCircle(gp::PointF c, float r, float angle) {
  return {static_cast<float>(c.X + r * std::cos(static_cast<double>(angle))),
          static_cast<float>(c.Y + r * std::sin(static_cast<double>(angle)))};
}

// The direction angle from `from` to `to`, clockwise on the screen from +X.
float DirectionAngle(gp::PointF from, gp::PointF to) { return Fn::LineAngle(to, from); }

// The first and last point of a line owner; false with fewer than two.
bool Ends(const TBaseMeta& line, gp::PointF& first, gp::PointF& last) {
  const TShapePointList& points = *line.PaintPoints();
  if (points.Count() < 2) return false;
  first = points.FirstPoint();
  last = points.LastPoint();
  return true;
}

bool PointOf(const TBaseMeta* point, gp::PointF& p) {
  if (!point || point->PaintPoints()->Count() == 0) return false;
  p = point->PaintPoints()->FirstPoint();
  return true;
}

// The vertices A, B, C a triangle construction starts from; false for a selector outside
// 0-2 (documents are outside input).
bool TriangleCorners(const TTriangleMeta::TVertices& v, int lineNum, gp::PointF& a, gp::PointF& b, gp::PointF& c) {
  switch (lineNum) {
    case 0:
      a = v[0], b = v[1], c = v[2];
      return true;
    case 1:
      a = v[1], b = v[2], c = v[0];
      return true;
    case 2:
      a = v[2], b = v[1], c = v[0];
      return true;
    default:
      return false;
  }
}

}  // namespace

void TBeelineMeta::ApplyConstruction() {
  TShapePointList& points = *PaintPoints();
  if (BeelineType == bteNormalLine || points.Count() < 2) return;
  const TMetaClass& pointClass = TPointMeta::MetaClassInfo();
  const TMetaClass& lineClass = TBeelineMeta::MetaClassInfo();
  const TMetaClass& circleClass = TCircleMeta::MetaClassInfo();
  gp::PointF p0, p1, c;
  float r;
  switch (BeelineType) {
    case btePointJoinLine:
      if (PointOf(FindOwnerMeta(*this, JoinPointStartContGUID, pointClass), p0) &&
          PointOf(FindOwnerMeta(*this, JoinPointEndContGUID, pointClass), p1)) {
        points.SetFirstPoint(p0);
        points.SetLastPoint(p1);
      }
      break;
    case btePointRayLine:
      if (PointOf(FindOwnerMeta(*this, RayLinePointContGUID, pointClass), p0)) points.SetFirstPoint(p0);
      break;
    case bteLineExtLine:
      ApplyExtension();
      break;
    case bteLinePlumbLine:
      ApplyPerpendicular();
      break;
    case bteLineParallelLine: {
      gp::PointF first, last;
      TBaseMeta* line = FindOwnerMeta(*this, ParallelOwnerLineContGUID, lineClass);
      if (PointOf(FindOwnerMeta(*this, ParallelOwnerPointCountGUID, pointClass), p0) && line &&
          Ends(*line, first, last)) {
        points.SetFirstPoint(p0);
        points.SetLastPoint({p0.X + (last.X - first.X), p0.Y + (last.Y - first.Y)});
      }
      break;
    }
    case bteCircleTangentLine:
      ApplyTangent();
      break;
    case bteCircleRadiusLine:
      if (TBaseMeta* circle = FindOwnerMeta(*this, RadiusContGUID, circleClass); circle && CircleOf(*circle, c, r)) {
        points.SetFirstPoint(c);
        points.SetLastPoint(OnCircle(c, r, RadiusRadian));
      }
      break;
    case bteCircleDiameterLine:
      if (TBaseMeta* circle = FindOwnerMeta(*this, DiameterOwnerContGUID, circleClass);
          circle && CircleOf(*circle, c, r)) {
        const gp::PointF a = OnCircle(c, r, DiameterRadian);
        points.SetFirstPoint(PointTowards(a, c, 2.0 * r));
        points.SetLastPoint(a);
      }
      break;
    case bteCircleSubtenseLine:
      if (TBaseMeta* circle = FindOwnerMeta(*this, SubtenseContGUID, circleClass); circle && CircleOf(*circle, c, r)) {
        points.SetFirstPoint(OnCircle(c, r, Subtense0Radian));
        points.SetLastPoint(OnCircle(c, r, Subtense1Radian));
      }
      break;
    case bteTriangleMidLine:
    case bteTriangleAngleBisector:
    case bteTriangleHeightLine:
    case bteTriangleMedianLine:
      ApplyTriangleLine();
      break;
    default:
      break;
  }
}

void TBeelineMeta::ApplyExtension() {
  TBaseMeta* line = FindOwnerMeta(*this, ExtLineOwnerContGUID, TBeelineMeta::MetaClassInfo());
  gp::PointF first, last;
  if (!line || !Owner() || !Ends(*line, first, last)) return;
  const std::string& own = Owner()->Prop()->GUID;
  const TOwnedContList& owned = *line->OwnedConts();
  for (int i = 0; i < owned.Count(); ++i) {
    const TOwnedCont& item = *owned.GetItem(i);
    if (!platform::SameText(item.GUID, own)) continue;
    if (item.Mode != omeLineExtLineStart && item.Mode != omeLineExtLineEnd) continue;
    TShapePointList& points = *PaintPoints();
    // The extension keeps its own length beyond the end it starts from.
    const double d = Fn::Distance(points.FirstPoint(), points.LastPoint());
    const double length = Fn::Distance(first, last);
    if (item.Mode == omeLineExtLineStart) {
      points.SetFirstPoint(first);
      points.SetLastPoint(PointTowards(last, first, length + d));
    } else {
      points.SetFirstPoint(last);
      points.SetLastPoint(PointTowards(first, last, length + d));
    }
    return;
  }
}

void TBeelineMeta::ApplyPerpendicular() {
  gp::PointF q, first, last;
  TBaseMeta* line = FindOwnerMeta(*this, PlumbOwnerLineContGUID, TBeelineMeta::MetaClassInfo());
  if (!PointOf(FindOwnerMeta(*this, PlumbOwnerPointContGUID, TPointMeta::MetaClassInfo()), q) || !line ||
      !Ends(*line, first, last))
    return;
  TShapePointList& points = *PaintPoints();
  const double length = Fn::Distance(points.FirstPoint(), points.LastPoint());
  const zorv::TZorvLineF along(first, last);
  if (along.ContainsPoint(q)) {
    // Erected at Q, standing off the line's direction counter-clockwise on the screen.
    const gp::PointF r = Fn::SamePoint(q, last, 0) ? first : last;
    const gp::PointF turned = Fn::RotatePointAbout(q, r, -std::numbers::pi_v<float> / 2);
    points.SetFirstPoint(PointTowards(q, turned, length));
    points.SetLastPoint(q);
  } else {
    points.SetFirstPoint(q);
    points.SetLastPoint(along.PerpendicularFoot(q));
  }
}

void TBeelineMeta::ApplyTangent() {
  // A selector from a document outside 0-1 names no tangent.
  if (TangentNum != 0 && TangentNum != 1) return;
  const TMetaClass& circleClass = TCircleMeta::MetaClassInfo();
  TBaseMeta* start = TangentStartContGUID.empty()
                         ? nullptr
                         : FindOwnerMeta(*this, TangentStartContGUID, TPointMeta::MetaClassInfo(), circleClass);
  TBaseMeta* end = FindOwnerMeta(*this, TangentEndContGUID, circleClass);
  gp::PointF c;
  float r;
  if (!start || !end || !CircleOf(*end, c, r)) return;
  TShapePointList& points = *PaintPoints();
  if (start->MetaClass().InheritsFrom(TPointMeta::MetaClassInfo())) {
    gp::PointF q;
    if (!PointOf(start, q)) return;
    points.SetFirstPoint(q);
    Valid = Fn::Distance(q, c) > r;
    if (!Valid) return;
    zorv::TZorvPointFList touch;
    if (!zorv::CircleTangentPoints(zorv::TZorvCircleF(c, r), q, touch) || touch.Count() == 0) return;
    // A point on the circle (within the routine's tolerance) has one tangent point: both
    // modes take it.
    const int index = TangentMode == tmeOuter ? 1 : 0;
    points.SetLastPoint(touch.GetPointAt(std::min(index, touch.Count() - 1)));
    return;
  }
  gp::PointF startCentre;
  float startRadius;
  if (!CircleOf(*start, startCentre, startRadius)) return;
  zorv::TZorvPointFList first, second;
  if (!zorv::CircleCommonTangents(zorv::TZorvCircleF(startCentre, startRadius), zorv::TZorvCircleF(c, r), first,
                                  second, static_cast<int>(TangentMode), 1.0f))
    return;
  const zorv::TZorvPointFList& tangent = TangentNum == 0 ? first : second;
  if (tangent.Count() < 2) return;
  points.SetFirstPoint(tangent.GetPointAt(0));
  points.SetLastPoint(tangent.GetPointAt(1));
}

void TBeelineMeta::ApplyTriangleLine() {
  TBaseMeta* triangle = FindOwnerMeta(*this, TriangleContGUID, TTriangleMeta::MetaClassInfo());
  TTriangleMeta::TVertices v;
  gp::PointF a, b, c;
  if (!triangle || !TriangleVerticesAsDrawn(*triangle, v) || !TriangleCorners(v, TriangleLineNum, a, b, c)) return;
  TShapePointList& points = *PaintPoints();
  switch (BeelineType) {
    case bteTriangleMidLine:
      points.SetFirstPoint(a);
      points.SetLastPoint(Midpoint(b, c));
      break;
    case bteTriangleAngleBisector: {
      gp::PointF centre, foot;
      if (!TTriangleMeta::IncenterOf(v, centre)) return;
      if (!zorv::TZorvLineF(b, c).IntersectPoints(a, centre, foot)) return;
      points.SetFirstPoint(a);
      points.SetLastPoint(foot);
      break;
    }
    case bteTriangleHeightLine:
      points.SetFirstPoint(a);
      points.SetLastPoint(zorv::TZorvLineF(b, c).PerpendicularFoot(a));
      break;
    case bteTriangleMedianLine:
      points.SetFirstPoint(Midpoint(a, b));
      points.SetLastPoint(Midpoint(a, c));
      break;
    default:
      break;
  }
}

bool TBeelineMeta::AdjustConstruction(float x, float y) {
  const gp::PointF m{x, y};
  TShapePointList& points = *PaintPoints();
  if (points.Count() < 2 || DragMode == 0 || DragIndex < 0) return false;
  const bool atStart = DragIndex == 0;
  const TMetaClass& circleClass = TCircleMeta::MetaClassInfo();
  switch (BeelineType) {
    case bteLineExtLine: {
      gp::PointF first, last;
      TBaseMeta* line = FindOwnerMeta(*this, ExtLineOwnerContGUID, TBeelineMeta::MetaClassInfo());
      if (atStart || !line || !Ends(*line, first, last)) return true;
      points.SetLastPoint(zorv::TZorvLineF(first, last).PerpendicularFoot(m));
      ShapeChanged();
      return true;
    }
    case bteLinePlumbLine:
      if (!atStart) return true;
      points.SetFirstPoint(zorv::TZorvLineF(points.LastPoint(), points.FirstPoint()).PerpendicularFoot(m));
      ShapeChanged();
      return true;
    case bteCircleRadiusLine:
      if (atStart) return false;
      RadiusRadian = DirectionAngle(points.FirstPoint(), m);
      ShapeChanged();
      return true;
    case bteCircleDiameterLine:
      if (atStart)
        DiameterRadian = DirectionAngle(m, points.GetBoundsRect().GetCenter());
      else
        DiameterRadian = DirectionAngle(points.FirstPoint(), m);
      ShapeChanged();
      return true;
    case bteCircleSubtenseLine: {
      gp::PointF c;
      float r;
      TBaseMeta* circle = FindOwnerMeta(*this, SubtenseContGUID, circleClass);
      if (!circle || !CircleOf(*circle, c, r)) return true;
      const gp::PointF onRim = PointTowards(c, m, r);
      if (atStart) {
        points.SetFirstPoint(onRim);
        Subtense0Radian = DirectionAngle(c, m);
      } else {
        points.SetLastPoint(onRim);
        Subtense1Radian = DirectionAngle(c, m);
      }
      ShapeChanged();
      return true;
    }
    case bteLineParallelLine:
    case bteTriangleMidLine:
    case bteTriangleAngleBisector:
    case bteTriangleHeightLine:
    case bteTriangleMedianLine:
      return true;
    default:
      return false;
  }
}

std::optional<std::pair<gp::PointF, gp::PointF>> TBeelineMeta::SideExtension(gp::PointF b, gp::PointF c, gp::PointF x) {
  const float bc = Fn::Distance(b, c);
  const float xb = Fn::Distance(x, b);
  const float xc = Fn::Distance(x, c);
  // A point on the segment gives equal sums but for rounding.
  if (!(xb + xc - bc > 1e-3f * std::max(1.0f, bc))) return std::nullopt;
  const gp::PointF e = xb >= xc ? c : b;
  return std::pair{e, PointTowards(e, x, 2.0 * Fn::Distance(e, x))};
}

gp::Pen TBeelineMeta::SideExtensionPen(const gp::Pen& pen) {
  gp::Pen dashed = pen;
  dashed.setDashStyle(gp::DashStyleDash);
  dashed.setStartCap(gp::LineCapRound);
  dashed.setEndCap(gp::LineCapRound);
  return dashed;
}

void TBeelineMeta::DrawSideExtension(gp::Graphics& graphics, const gp::Pen& pen, gp::PointF b, gp::PointF c,
                                     gp::PointF x) {
  if (const auto extension = SideExtension(b, c, x))
    graphics.drawLine(SideExtensionPen(pen), extension->first, extension->second);
}

gp::Pen TBeelineMeta::FootMarkPen() const {
  gp::Pen markPen = PenEx()->GetGPPen();
  markPen.setDashStyle(gp::DashStyleSolid);
  markPen.setStartCap(gp::LineCapRound);
  markPen.setEndCap(gp::LineCapRound);
  return markPen;
}

std::optional<TBeelineMeta::TFootMarks> TBeelineMeta::FootMarks() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 2) return std::nullopt;
  TFootMarks marks;
  const gp::PointF p0 = points.FirstPoint(), foot = points.LastPoint();
  const float side = std::max(2 * PenEx()->GetWidth(), Fn::Distance(p0, foot) / 20);
  const gp::PointF m0 = PointTowards(foot, p0, side);
  const gp::PointF m2 = Fn::RotatePointAbout(foot, m0, std::numbers::pi_v<float> / 2);
  const gp::PointF corner =
      PointTowards(foot, Fn::RotatePointAbout(foot, m0, std::numbers::pi_v<float> / 4), side * std::numbers::sqrt2);
  marks.mark = {m0, corner, m2};

  gp::PointF b, c;
  const zorv::TZorvPenEx* ownerPen = nullptr;
  if (BeelineType == bteLinePlumbLine) {
    TBaseMeta* line = FindOwnerMeta(*this, PlumbOwnerLineContGUID, TBeelineMeta::MetaClassInfo());
    if (!line || !Ends(*line, b, c)) return marks;
    ownerPen = line->GetPenEx();
  } else {
    TBaseMeta* triangle = FindOwnerMeta(*this, TriangleContGUID, TTriangleMeta::MetaClassInfo());
    TTriangleMeta::TVertices v;
    if (!triangle || !TriangleVerticesAsDrawn(*triangle, v)) return marks;
    switch (TriangleLineNum) {
      case 0:
        b = v[1], c = v[2];
        break;
      case 1:
        b = v[2], c = v[0];
        break;
      case 2:
        b = v[0], c = v[1];
        break;
      default:
        return marks;
    }
    ownerPen = triangle->GetPenEx();
  }
  if (!ownerPen) return marks;
  marks.extension = SideExtension(b, c, foot);
  marks.extensionPen = ownerPen;
  return marks;
}

void TBeelineMeta::DrawFootMarks(gp::Graphics& graphics) {
  const std::optional<TFootMarks> marks = FootMarks();
  if (!marks) return;
  graphics.drawLines(FootMarkPen(), marks->mark);
  if (marks->extension)
    graphics.drawLine(SideExtensionPen(marks->extensionPen->GetGPPen()), marks->extension->first,
                      marks->extension->second);
}

std::optional<gp::RectF> TBeelineMeta::FootMarksDrawnBounds() const {
  const std::optional<TFootMarks> marks = FootMarks();
  if (!marks) return gp::RectF{};
  const std::optional<float> markReach = PenOutlineReach(FootMarkPen());
  if (!markReach) return std::nullopt;
  gp::RectF drawn = GrowRect(Fn::PointsBounds(marks->mark), *markReach);
  if (marks->extension) {
    const std::optional<float> reach = PenOutlineReach(SideExtensionPen(marks->extensionPen->GetGPPen()));
    if (!reach) return std::nullopt;
    const std::array<gp::PointF, 2> ends{marks->extension->first, marks->extension->second};
    drawn = UniteRects(drawn, GrowRect(Fn::PointsBounds(ends), *reach));
  }
  return drawn;
}

}  // namespace boardctrl
