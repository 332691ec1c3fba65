#include "boardctrl/model/circle_meta.h"

#include <algorithm>
#include <cmath>

#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/ruler.h"
#include "boardctrl/model/triangle_metas.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TCircleMeta,
               prop("CircleType", &Self::CircleType),
               prop("IsArc", &Self::IsArc),
               prop("TangentOwnerContGUID", &Self::TangentOwnerContGUID),
               prop("TangentRadian", &Self::TangentRadian),
               prop("TriangleOwnerContGUID", &Self::TriangleOwnerContGUID))
BOARD_META_CLASS(TCircleMeta, TCircleMetaClass)

namespace {

using Fn = zorv::TZorvGDIPfn;

void SetBox(TShapePointList& points, gp::PointF centre, float radius) {
  points.Clear();
  points.AddPoint({centre.X - radius, centre.Y - radius});
  points.AddPoint({centre.X + radius, centre.Y + radius});
}

}  // namespace

// --- Class-level operations

void TCircleMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() > 0) points.SetLastPoint({static_cast<float>(mouse.X), static_cast<float>(mouse.Y)});
}

void TCircleMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                       bool& finished) const {
  TBasePenPathMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  finished = points.Count() == 2 && !Fn::SamePoint(points.FirstPoint(), points.LastPoint(), 8);
}

void TCircleMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                    const gp::Brush& brush, const TRuvoDesignData& design) const {
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0) return;
  TCircleMeta::DrawCentreDot(graphics, pen, points.FirstPoint());
  if (!design.Formats()->ShowRuler) return;
  const zorv::TZorvLineF radius(points.FirstPoint(), points.LastPoint());
  Ruler().DrawForLine(graphics, radius, true);
}

void TCircleMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() > 0) path.addEllipse(points.GetBounds(-1));
}

void TCircleMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                       const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  const gp::PointF c = creationPoints.FirstPoint();
  SetBox(paintPoints, c, Fn::Distance(c, creationPoints.LastPoint()));
}

// --- TCircleMeta

void TCircleMeta::DrawCentreDot(gp::Graphics& graphics, const gp::Pen& pen, gp::PointF point) {
  const float d = pen.width();
  graphics.fillEllipse(pen.brush(), {point.X - d / 2, point.Y - d / 2, d, d});
}

void TCircleMeta::LoadFromXmlNode(platform::XmlNode node) {
  TBaseShapePathMeta::LoadFromXmlNode(node);
  LoadOlderLinkNames(node, {{"TangentOwnerCont", &TangentOwnerContGUID}, {"TriangleOwnerCont", &TriangleOwnerContGUID}});
}

void TCircleMeta::ApplyConstruction() {
  TShapePointList& points = *PaintPoints();
  gp::PointF c;
  float r;
  if (CircleType == ccteNormal || !CircleOf(*this, c, r)) return;
  switch (CircleType) {
    case ccteCircleOuter:
    case ccteCircleInner: {
      TBaseMeta* owner = FindOwnerMeta(*this, TangentOwnerContGUID, TCircleMeta::MetaClassInfo());
      gp::PointF ownerCentre;
      float ownerRadius;
      if (!owner || !CircleOf(*owner, ownerCentre, ownerRadius)) return;
      const gp::PointF direction =
          Fn::RotatePointAbout(ownerCentre, {ownerCentre.X + 1000, ownerCentre.Y}, TangentRadian);
      const float distance = CircleType == ccteCircleOuter ? ownerRadius + r : ownerRadius - r;
      SetBox(points, PointTowards(ownerCentre, direction, distance), r);
      break;
    }
    case ccteTriangleOuter:
    case ccteTriangleInner: {
      TBaseMeta* triangle = FindOwnerMeta(*this, TriangleOwnerContGUID, TTriangleMeta::MetaClassInfo());
      TTriangleMeta::TVertices v;
      if (!triangle || !TriangleVerticesAsDrawn(*triangle, v)) return;
      gp::PointF centre;
      if (CircleType == ccteTriangleOuter) {
        if (!TTriangleMeta::CircumcenterOf(v, centre)) return;
        SetBox(points, centre, Fn::Distance(centre, v[0]));
      } else {
        if (!TTriangleMeta::IncenterOf(v, centre)) return;
        const gp::PointF foot = zorv::TZorvLineF(v[0], v[1]).PerpendicularFoot(centre);
        SetBox(points, centre, Fn::Distance(centre, foot));
      }
      break;
    }
    default:
      break;
  }
}

gp::RectF TCircleMeta::CalcShape() {
  ApplyConstruction();
  const gp::RectF bounds = TBaseShapePathMeta::CalcShape();
  RecalcOwned();
  return bounds;
}

void TCircleMeta::RebuildPath() {
  gp::Path& path = CachedPath();
  path.reset();
  const TShapePointList& points = *PaintPoints();
  if (points.Count() == 0) return;
  const gp::RectF box = points.GetBounds(-1);
  const zorv::TZorvPointFList& handles = *AdjustPoints();
  if (handles.Count() == 2) {
    const gp::PointF c{box.X + box.Width / 2, box.Y + box.Height / 2};
    const float a0 = Fn::LineAngleDeg(handles.GetPointAt(0), c);
    const float a1 = Fn::LineAngleDeg(handles.GetPointAt(1), c);
    // Without wrapping: handles at 350 and 10 degrees sweep -340 degrees.
    const float sweep = a1 - a0;
    if (std::fabs(sweep) >= 2) {
      if (IsArc)
        path.addArc(box, a0, sweep);
      else
        path.addPie(box, a0, sweep);
      return;
    }
  }
  path.addEllipse(box);
}

void TCircleMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  if (IsArc) {
    // The kind is switched directly: a texture or gradient fill has no style to read back.
    zorv::TZorvBrushEx& brush = *BrushEx();
    const zorv::TZorvBrushEx::BrushType kind = brush.GetBrushType();
    brush.SetBrushType(zorv::BrushTypeNone);
    try {
      TBaseShapePathMeta::Draw(graphics, flags);
    } catch (...) {
      brush.SetBrushType(kind);
      throw;
    }
    brush.SetBrushType(kind);
  } else {
    TBaseShapePathMeta::Draw(graphics, flags);
  }
  gp::PointF c;
  float r;
  if (CircleOf(*this, c, r)) DrawCentreDot(graphics, PenEx()->GetGPPen(), c);
}

std::optional<gp::RectF> TCircleMeta::DrawnBounds() const {
  const std::optional<gp::RectF> drawn = TBaseShapePathMeta::DrawnBounds();
  gp::PointF c;
  float r;
  if (!drawn || !CircleOf(*this, c, r)) return drawn;
  // The dot is the pen's width across, grown by a pixel for its smoothed edge.
  return UniteRects(*drawn, GrowRect({c.X, c.Y, 0, 0}, PenEx()->GetGPPen().width() / 2 + 1));
}

void TCircleMeta::Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                       bool backup) {
  gp::PointF centre;
  float radius;
  if (!CircleOf(*this, centre, radius)) {
    TBaseShapePathMeta::Zoom(line1, line2, rate1, rate2, backup);
    return;
  }
  zorv::TZorvPointFList handles;
  handles.Assign(AdjustPoints());
  TBaseShapePathMeta::Zoom(line1, line2, rate1, rate2, backup);
  AdjustPoints()->Assign(&handles);
  TShapePointList& points = *PaintPoints();
  const gp::PointF p0 = points.GetPointAt(0), p1 = points.GetPointAt(1);
  const float w = std::fabs(p1.X - p0.X), h = std::fabs(p1.Y - p0.Y);
  const float side = rate1 > 1 ? std::max(w, h) : std::min(w, h);
  SetBox(points, centre, side / 2);
  for (int i = 0; i < AdjustPoints()->Count(); ++i)
    AdjustPoints()->SetPointAt(i, PointTowards(centre, AdjustPoints()->GetPointAt(i), side / 2));
  ShapeChanged();
}

void TCircleMeta::Offset(float dx, float dy) {
  if (CircleType == ccteCircleOuter || CircleType == ccteCircleInner) {
    TBaseMeta* owner = FindOwnerMeta(*this, TangentOwnerContGUID, TCircleMeta::MetaClassInfo());
    gp::PointF c, ownerCentre;
    float r, ownerRadius;
    if (owner && CircleOf(*this, c, r) && CircleOf(*owner, ownerCentre, ownerRadius)) {
      // Slides around the owner towards where it was asked to go, still touching it.
      const gp::PointF target{c.X + dx, c.Y + dy};
      TangentRadian = Fn::LineAngle(target, ownerCentre);
      const float distance = CircleType == ccteCircleOuter ? ownerRadius + r : ownerRadius - r;
      const gp::PointF n = PointTowards(ownerCentre, target, distance);
      dx = n.X - c.X;
      dy = n.Y - c.Y;
    }
  }
  TBaseShapePathMeta::Offset(dx, dy);
}

void TCircleMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  if (DragMode != 1 || DragIndex < 0 || DragIndex >= AdjustPoints()->Count()) return;
  TBaseShapePathMeta::AdjustingMouseMove(shift, x, y);
  gp::PointF c;
  float r;
  if (!CircleOf(*this, c, r)) return;
  const gp::PointF handle = AdjustPoints()->GetPointAt(DragIndex);
  IsArc = Fn::Distance(handle, c) > r;
  AdjustPoints()->SetPointAt(DragIndex, PointTowards(c, handle, r));
  ShapeChanged();
}

}  // namespace boardctrl
