#include "boardctrl/model/polygon_meta.h"

#include <numbers>

#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/ruler.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TPolygonMeta)
BOARD_META_CLASS(TPolygonMeta, TPolygonMetaClass)

void TPolygonMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  MoveLastCreationPoint(mouse, points, true);
}

void TPolygonMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                        bool& finished) const {
  TBasePenPathMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  finished = points.Count() == 2 && !zorv::TZorvGDIPfn::SamePoint(points.FirstPoint(), points.LastPoint(), 8);
}

void TPolygonMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                     const gp::Brush& brush, const TRuvoDesignData& design) const {
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0 || !design.Formats()->ShowRuler) return;
  TShapePointList corners;
  MakePaintPoints(points, corners, design);
  if (corners.Count() < 2) return;
  const gp::PointF centre = corners.GetBoundsRect().GetCenter();
  TPolygonMeta::DrawCentreDot(graphics, pen, centre);
  const gp::PointF last = corners.LastPoint(), beforeLast = corners.GetPointAt(corners.Count() - 2);
  Ruler().DrawForLine(graphics, zorv::TZorvLineF(last, beforeLast), false);
  Ruler().DrawForLine(graphics, zorv::TZorvLineF(centre, last), false);
}

void TPolygonMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() >= 3) path.addPolygon(points.GetPointArray());
}

void TPolygonMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                        const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  TPolygonMeta::MakeRegularPolygon(creationPoints.GetBounds(-1), design.Formats()->PolygonSides,
                                   paintPoints);
}

void TPolygonMeta::MakeRegularPolygon(const gp::RectF& rect, int n, zorv::TZorvPointFList& points) {
  points.Clear();
  if (n < 1) return;
  const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(n);
  const gp::PointF c{rect.X + rect.Width / 2, rect.Y + rect.Height / 2};
  const float r = zorv::TZorvGDIPfn::Distance(c, {rect.X + rect.Width, rect.Y});
  gp::PointF p = zorv::TZorvGDIPfn::RotatePointAbout(c, {c.X, c.Y + r}, step / 2);
  for (int i = 0; i < n; ++i) {
    p = zorv::TZorvGDIPfn::RotatePointAbout(c, p, step);
    points.AddPoint(p);
  }
}

void TPolygonMeta::DrawCentreDot(gp::Graphics& graphics, const gp::Pen& pen, gp::PointF point) {
  const float d = pen.width();
  graphics.fillEllipse(pen.brush(), {point.X - d / 2, point.Y - d / 2, d, d});
}

}  // namespace boardctrl
