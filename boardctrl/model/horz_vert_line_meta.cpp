#include "boardctrl/model/horz_vert_line_meta.h"

#include "base/gdip_fn.h"
#include "boardctrl/model/control_point_image.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/ruler.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(THorzVertLineMeta)
BOARD_META_CLASS(THorzVertLineMeta, THorzVertLineMetaClass)

// --- Class-level operations

void THorzVertLineMetaClass::CreatingFinish(TShapePointList& /*points*/, bool& /*finished*/) const {}

void THorzVertLineMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() > 1) return;
  points.Fill(THorzVertLineMeta::kPointCount, static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
}

void THorzVertLineMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() != THorzVertLineMeta::kPointCount) return;
  THorzVertLineMeta::MakeElbowPoints(points.FirstPoint(), {static_cast<float>(mouse.X), static_cast<float>(mouse.Y)},
                                     points);
}

void THorzVertLineMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                             bool& finished) const {
  if (mouse.Button == mbRight) {
    cancelled = true;
    return;
  }
  if (points.Count() == 0) return;
  if (zorv::TZorvGDIPfn::SamePoint(points.FirstPoint(), points.LastPoint(), 8)) return;
  THorzVertLineMeta::MakeElbowPoints(points.FirstPoint(), points.LastPoint(), points);
  finished = true;
}

void THorzVertLineMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                          const gp::Brush& brush, const TRuvoDesignData& design) const {
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0 || !design.Formats()->ShowRuler) return;
  Ruler().DrawForRect(graphics, points.FirstPoint(), points.LastPoint());
}

void THorzVertLineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  AddPolyline(points, path);
}

void THorzVertLineMetaClass::MakePaintPoints(const TShapePointList& creationPoints,
                                             TShapePointList& paintPoints, const TRuvoDesignData& design) const {
  paintPoints.Assign(&creationPoints);
}

// --- THorzVertLineMeta

void THorzVertLineMeta::MakeElbowPoints(gp::PointF s, gp::PointF e, zorv::TZorvPointFList& points) {
  points.Clear();
  points.AddPoint(s);
  points.AddXY((s.X + e.X) / 2, s.Y);
  points.AddXY(e.X, s.Y);
  points.AddXY(e.X, (s.Y + e.Y) / 2);
  points.AddPoint(e);
}

gp::RectF THorzVertLineMeta::CalcShape() {
  TShapePointList& points = *PaintPoints();
  if (points.Count() != kPointCount && points.Count() >= 2)
    MakeElbowPoints(points.FirstPoint(), points.LastPoint(), points);
  return TBaseLineMeta::CalcShape();
}

bool THorzVertLineMeta::HitAdjustPoint(float x, float y) {
  if (!TBaseLineMeta::HitAdjustPoint(x, y)) return false;
  if (DragIndex == kCornerIndex) {
    DragMode = 0;
    DragIndex = -1;
  }
  return true;
}

void THorzVertLineMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  TShapePointList& points = *PaintPoints();
  if (DragMode == 0 || DragIndex < 0 || DragIndex >= points.Count() || points.Count() != kPointCount) return;
  const int index = DragIndex;
  const gp::PointF o = points.GetPointAt(index);
  gp::PointF s = points.FirstPoint(), e = points.LastPoint();
  TBaseLineMeta::AdjustingMouseMove(shift, x, y);
  const gp::PointF g = points.GetPointAt(index);
  switch (index) {
    case 0:
      s = g;
      break;
    case 1:
      s.Y += g.Y - o.Y;
      break;
    case 3:
      e.X += g.X - o.X;
      break;
    case 4:
      e = g;
      break;
    default:
      break;
  }
  MakeElbowPoints(s, e, points);
  ShapeChanged();
}

void THorzVertLineMeta::DrawLinePoints(gp::Graphics& graphics) {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() == kPointCount) {
    TRuvoControlPointImage& images = GetControlPointImage();
    images.Draw(graphics, 130, points.GetPointAt(1));
    images.Draw(graphics, 130, points.GetPointAt(3));
  }
  DrawEndGlyphs(graphics);
}

gp::RectF THorzVertLineMeta::LinePointsBounds() const {
  const TShapePointList& points = *PaintPoints();
  gp::RectF all = EndGlyphsBounds();
  if (points.Count() != kPointCount) return all;
  const TRuvoControlPointImage& images = GetControlPointImage();
  for (int i : {1, 3}) all = UniteRects(all, images.DrawnBounds(130, points.GetPointAt(i)));
  return all;
}

}  // namespace boardctrl
