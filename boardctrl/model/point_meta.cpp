#include "boardctrl/model/point_meta.h"

#include <algorithm>
#include <cmath>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/circle_meta.h"
#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/locus_pens.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TPointMeta,
               prop("CirclePointContGUID", &Self::CirclePointContGUID),
               prop("CirclePointRadian", &Self::CirclePointRadian),
               prop("LineMidContGUID", &Self::LineMidContGUID),
               prop("LineSplitterContGUID", &Self::LineSplitterContGUID),
               prop("LineSplitterNum", &Self::LineSplitterNum),
               prop("NodalDstContGUID", &Self::NodalDstContGUID),
               prop("NodalNum", &Self::NodalNum),
               prop("NodalSrcContGUID", &Self::NodalSrcContGUID),
               prop("PointType", &Self::PointType))
BOARD_META_CLASS(TPointMeta, TPointMetaClass)

namespace {

// A dot's width when no pen tells it.
constexpr float kDefaultDotWidth = 3;

// Paint points 0 and 1 of a line owner; false with fewer.
bool FirstTwo(const TBaseMeta& line, gp::PointF& a, gp::PointF& b) {
  const TShapePointList& points = *line.PaintPoints();
  if (points.Count() < 2) return false;
  a = points.GetPointAt(0);
  b = points.GetPointAt(1);
  return true;
}

}  // namespace

// --- Class-level operations

void TPointMetaClass::CreatingMouseMove(const TMouseRecord& /*mouse*/, TShapePointList& /*points*/) const {}

void TPointMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                   const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  if (points.Count() == 0) return;
  TShapePointList paint;
  MakePaintPoints(points, paint, design);
  float diameter = kDefaultDotWidth;
  if (const TRuvoPenData* penData = design.CurrentPenData)
    if (const TBoardPenEx* creating = penData->GetPen()) diameter = creating->GetWidth();
  gp::Path path;
  DotPath(paint, diameter, path);
  graphics.fillPath(pen.brush(), path);
}

void TPointMetaClass::DotPath(const zorv::TZorvPointFList& points, float diameter, gp::Path& path) {
  if (points.Count() == 0) return;
  const gp::PointF p = points.FirstPoint();
  path.addEllipse({p.X - diameter / 2, p.Y - diameter / 2, diameter, diameter});
}

void TPointMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  DotPath(points, kDefaultDotWidth, path);
}

void TPointMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                      const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() > 0) paintPoints.AddPoint(creationPoints.FirstPoint());
}

// --- TPointMeta

void TPointMeta::RebuildPath() {
  CachedPath().reset();
  TPointMetaClass::DotPath(*PaintPoints(), PenEx() ? PenEx()->GetWidth() : kDefaultDotWidth, CachedPath());
}

gp::PointF TPointMeta::Position() const {
  const TShapePointList& points = *PaintPoints();
  return points.Count() > 0 ? points.FirstPoint() : gp::PointF{0, 0};
}

void TPointMeta::LoadFromXmlNode(platform::XmlNode node) {
  TBaseLineMeta::LoadFromXmlNode(node);
  LoadOlderLinkNames(node, {{"CirclePointCont", &CirclePointContGUID},
                            {"LineMidCont", &LineMidContGUID},
                            {"LineSplitterCont", &LineSplitterContGUID},
                            {"NodalDstCont", &NodalDstContGUID},
                            {"NodalSrcCont", &NodalSrcContGUID}});
}

void TPointMeta::ApplyConstruction() {
  if (PointType == pteNormalPoint) return;
  Valid = false;
  TShapePointList& points = *PaintPoints();
  if (points.Count() == 0) return;
  switch (PointType) {
    case pteNodalPoint:
      ApplyIntersection();
      break;
    case pteLineMidPoint:
      if (TBaseMeta* line = FindOwnerMeta(*this, LineMidContGUID, TBeelineMeta::MetaClassInfo())) {
        gp::PointF a, b;
        if (!FirstTwo(*line, a, b)) return;
        points.SetFirstPoint(Midpoint(a, b));
        Valid = true;
      }
      break;
    case pteLineSplitter:
      if (TBaseMeta* line = FindOwnerMeta(*this, LineSplitterContGUID, TBeelineMeta::MetaClassInfo())) {
        gp::PointF a, b;
        if (!FirstTwo(*line, a, b)) return;
        const double n = line->OwnedConts()->CountMode(omeLineSplittePoint);
        const double length = zorv::TZorvGDIPfn::Distance(a, b);
        points.SetFirstPoint(PointTowards(a, b, (static_cast<double>(LineSplitterNum) + 1) * length / (n + 1)));
        Valid = true;
      }
      break;
    case pteCirclePoint:
      if (TBaseMeta* circle = FindOwnerMeta(*this, CirclePointContGUID, TCircleMeta::MetaClassInfo())) {
        gp::PointF c;
        float r;
        if (!CircleOf(*circle, c, r)) return;
        points.SetFirstPoint(zorv::TZorvGDIPfn::RotatePointAbout(c, {c.X + r, c.Y}, CirclePointRadian));
        Valid = true;
      }
      break;
    default:
      break;
  }
}

void TPointMeta::ApplyIntersection() {
  const TMetaClass& lineClass = TBaseLineMeta::MetaClassInfo();
  const TMetaClass& circleClass = TCircleMeta::MetaClassInfo();
  const TMetaClass& straightClass = TBeelineMeta::MetaClassInfo();
  TBaseMeta* source = FindOwnerMeta(*this, NodalSrcContGUID, lineClass, circleClass);
  TBaseMeta* destination = FindOwnerMeta(*this, NodalDstContGUID, lineClass, circleClass);
  if (!source || !destination) return;
  // A selector from a document outside 0-1 names no solution.
  if (NodalNum != 0 && NodalNum != 1) return;
  TShapePointList& points = *PaintPoints();
  const bool sourceStraight = source->MetaClass().InheritsFrom(straightClass);
  const bool destinationStraight = destination->MetaClass().InheritsFrom(straightClass);
  const bool sourceCircle = source->MetaClass().InheritsFrom(circleClass);
  const bool destinationCircle = destination->MetaClass().InheritsFrom(circleClass);

  if (sourceStraight && destinationStraight) {
    gp::PointF a, b, c, d, crossing;
    if (!FirstTwo(*source, a, b) || !FirstTwo(*destination, c, d)) return;
    if (!zorv::TZorvLineF(a, b).IntersectPoints(c, d, crossing)) return;
    points.SetFirstPoint(crossing);
    Valid = true;
    return;
  }

  if (sourceCircle && destinationCircle) {
    gp::PointF c1, c2;
    float r1, r2;
    if (!CircleOf(*source, c1, r1) || !CircleOf(*destination, c2, r2)) return;
    const double d = zorv::TZorvGDIPfn::Distance(c1, c2);
    const double sum = static_cast<double>(r1) + r2;
    const double difference = std::fabs(static_cast<double>(r1) - r2);
    if (d > sum || d < difference) {
      points.SetFirstPoint(Midpoint(c1, c2));
      return;
    }
    // Equal circles on one centre share every point: there is no direction towards c2.
    if (zorv::IsZeroSingle(static_cast<float>(d))) {
      points.SetFirstPoint(c1);
      return;
    }
    const gp::PointF base = PointTowards(c1, c2, r1);
    gp::PointF a = base, b = base;
    if (!zorv::SameSingle(static_cast<float>(sum), static_cast<float>(d)) &&
        !zorv::SameSingle(static_cast<float>(d), static_cast<float>(difference))) {
      const double cosine = (static_cast<double>(r1) * r1 + d * d - static_cast<double>(r2) * r2) / (2 * r1 * d);
      const float alpha = static_cast<float>(std::acos(std::clamp(cosine, -1.0, 1.0)));
      a = zorv::TZorvGDIPfn::RotatePointAbout(c1, base, alpha);
      b = zorv::TZorvGDIPfn::RotatePointAbout(c1, a, -2 * alpha);
    }
    points.SetFirstPoint(NodalNum == 0 ? a : b);
    Valid = true;
    return;
  }

  // A line and a circle: the line is the destination when that is a straight line.
  TBaseMeta* line = destinationStraight ? destination : source;
  TBaseMeta* circle = line == destination ? source : destination;
  if (!line->IsLineMeta() || !circle->MetaClass().InheritsFrom(circleClass)) return;
  gp::PointF a, b, c;
  float r;
  if (!FirstTwo(*line, a, b) || !CircleOf(*circle, c, r)) return;
  zorv::TZorvPointFList crossings;
  if (!zorv::TZorvLineF(a, b).IntersectCircle(c, crossings, r, 0) || crossings.Count() == 0) return;
  // A line touching the circle meets it once: both selectors take that point.
  points.SetFirstPoint(crossings.GetPointAt(std::min(NodalNum, crossings.Count() - 1)));
  Valid = true;
}

gp::RectF TPointMeta::CalcShape() {
  TBaseLineMeta::CalcShape();
  const gp::PointF before = Position();
  ApplyConstruction();
  const gp::PointF p = Position();
  // The path and hit region follow the point the rule placed.
  if (!zorv::TZorvGDIPfn::SamePoint(before, p, 0)) TBasePenPathMeta::CalcShape();
  const float w = PenEx()->GetWidth();
  RecalcOwned();
  if (!Valid) return {0, 0, 0, 0};
  return {p.X - w, p.Y - w, 2 * w, 2 * w};
}

void TPointMeta::Draw(gp::Graphics& graphics, std::uint32_t /*flags*/) {
  if (!Valid || PaintPoints()->Count() == 0) return;
  const gp::PointF p = Position();
  const float w = PenEx()->GetWidth();
  graphics.fillEllipse(PenEx()->Brush()->GetGPBrush(), {p.X - w, p.Y - w, 2 * w, 2 * w});
  if (PointType != pteNodalPoint) return;
  const TMetaClass& straightClass = TBeelineMeta::MetaClassInfo();
  auto* source = static_cast<TBeelineMeta*>(FindOwnerMeta(*this, NodalSrcContGUID, straightClass));
  if (!source) return;
  gp::PointF a, b;
  if (FirstTwo(*source, a, b)) TBeelineMeta::DrawSideExtension(graphics, source->PenEx()->GetGPPen(), a, b, p);
  if (auto* destination = static_cast<TBeelineMeta*>(FindOwnerMeta(*this, NodalDstContGUID, straightClass)))
    if (FirstTwo(*destination, a, b))
      TBeelineMeta::DrawSideExtension(graphics, destination->PenEx()->GetGPPen(), a, b, p);
}

void TPointMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseLineMeta::AssignDesignData(designData, points);
  PenEx()->SetWidth(std::max(3.0f, PenEx()->GetWidth()));
}

bool TPointMeta::HitAdjustPoint(float x, float y) {
  if (!Valid) return false;
  const gp::RectF bounds = CalcShape();
  if (Valid && zorv::TZorvGDIPfn::PtInRectF(bounds, x, y)) {
    DragMode = 2;
    DragIndex = 0;
    return true;
  }
  DragMode = 0;
  DragIndex = -1;
  return false;
}

void TPointMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  if (PointType != pteCirclePoint) {
    TBaseLineMeta::AdjustingMouseMove(shift, x, y);
    return;
  }
  TBaseMeta* circle = FindOwnerMeta(*this, CirclePointContGUID, TCircleMeta::MetaClassInfo());
  gp::PointF c;
  float r;
  if (!circle || !CircleOf(*circle, c, r)) return;
  const gp::PointF q = PointTowards(c, {x, y}, r);
  CirclePointRadian = zorv::TZorvGDIPfn::LineAngle(q, c);
  ShapeChanged();
}

void TPointMeta::DrawLinePoints(gp::Graphics& graphics) {
  graphics.drawRectangle(GetDefaultLocusPen(), CalcShape());
}

gp::RectF TPointMeta::LinePointsBounds() const {
  if (!Valid) return {};
  // The dot's box as CalcShape places it, outlined: half the locus pen and a pixel past it.
  const gp::PointF p = Position();
  const float w = PenEx()->GetWidth();
  return GrowRect({p.X - w, p.Y - w, 2 * w, 2 * w}, GetDefaultLocusPen().width() / 2 + 1);
}

}  // namespace boardctrl
