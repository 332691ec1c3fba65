#include "boardctrl/model/rect_metas.h"

#include <algorithm>

#include "base/gdip_fn.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/ruler.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TRectangleMeta)
BOARD_META_CLASS(TRectangleMeta, TRectangleMetaClass)
ZORV_PUBLISHED(TRoundRectangleMeta, prop("RoundRadius", &Self::RoundRadius))
BOARD_META_CLASS(TRoundRectangleMeta, TRoundRectangleMetaClass)
ZORV_PUBLISHED(TEllipseMeta)
BOARD_META_CLASS(TEllipseMeta, TEllipseMetaClass)
ZORV_PUBLISHED(TParallelogramMeta)
BOARD_META_CLASS(TParallelogramMeta, TParallelogramMetaClass)

namespace {

float SmallerSide(const gp::RectF& r) { return std::min(r.Width, r.Height); }

}  // namespace

// --- TRectangleMeta

void TRectangleMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  MoveLastCreationPoint(mouse, points, (mouse.Shift & ssShift) || TPenStates::DesignOf(mouse).Formats()->PressShift);
}

void TRectangleMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                          bool& finished) const {
  TBasePenPathMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  finished = points.Count() == 2 && !zorv::TZorvGDIPfn::SamePoint(points.FirstPoint(), points.LastPoint(), 8);
}

void TRectangleMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                       const gp::Brush& brush, const TRuvoDesignData& design) const {
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0 || !design.Formats()->ShowRuler) return;
  Ruler().DrawForRect(graphics, points.FirstPoint(), points.LastPoint());
}

void TRectangleMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  path.reset();
  if (points.Count() > 0) path.addRectangle(points.GetBounds(-1));
}

void TRectangleMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                          const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  paintPoints.AddPoint(creationPoints.FirstPoint());
  paintPoints.AddPoint(creationPoints.LastPoint());
}

namespace {

// The labelled sides: from the first point to the corner at the second's X, on to the second.
struct TLabelledSides {
  gp::PointF a, corner, b;
};

std::optional<TLabelledSides> LabelledSides(const TShapePointList& points) {
  if (points.Count() < 2) return std::nullopt;
  const gp::PointF a = points.GetPointAt(0), b = points.GetPointAt(1);
  return TLabelledSides{a, {b.X, a.Y}, b};
}

}  // namespace

void TRectangleMeta::DrawScaleValue(gp::Graphics& graphics) {
  const std::optional<TLabelledSides> sides = LabelledSides(*PaintPoints());
  if (!sides) return;
  TBeelineMeta::DrawLengthLabel(graphics, sides->a, sides->corner);
  TBeelineMeta::DrawLengthLabel(graphics, sides->corner, sides->b);
}

std::optional<gp::RectF> TRectangleMeta::ScaleValueBounds() const {
  const std::optional<TLabelledSides> sides = LabelledSides(*PaintPoints());
  if (!sides) return gp::RectF{};
  return UniteRects(TBeelineMeta::LengthLabelBounds(sides->a, sides->corner),
                    TBeelineMeta::LengthLabelBounds(sides->corner, sides->b));
}

// --- TRoundRectangleMeta

void TRoundRectangleMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  TRoundRectangleMeta::BuildRoundPath(points, path, SmallerSide(points.GetBounds(-1)) / 3);
}

void TRoundRectangleMeta::BuildRoundPath(const zorv::TZorvPointFList& points, gp::Path& path, float radius) {
  path.reset();
  if (points.Count() == 0) return;
  zorv::TZorvGDIPfn::RoundRectPath(points.GetBounds(-1), path, radius);
}

void TRoundRectangleMeta::RebuildPath() {
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  const float radius =
      AdjustPoints()->Count() > 0 ? bounds.X + bounds.Width - AdjustPoints()->GetPointAt(0).X : RoundRadius;
  BuildRoundPath(*PaintPoints(), CachedPath(), radius);
}

void TRoundRectangleMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TRectangleMeta::AssignDesignData(designData, points);
  AdjustPoints()->Clear();
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  const float side = SmallerSide(bounds);
  RoundRadius = side / 3;
  AdjustPoints()->AddXY(bounds.X + bounds.Width - side / 3, bounds.Y);
}

void TRoundRectangleMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  if (DragMode == 0 || DragIndex < 0 || DragIndex >= AdjustPoints()->Count()) return;
  const float handleY = AdjustPoints()->GetPointAt(DragIndex).Y;
  TRectangleMeta::AdjustingMouseMove(shift, x, y);
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  const float right = bounds.X + bounds.Width;
  const float handleX = std::clamp(AdjustPoints()->GetPointAt(DragIndex).X, right - SmallerSide(bounds) / 2, right);
  AdjustPoints()->SetPointAt(DragIndex, {handleX, handleY});
  RoundRadius = right - handleX;
  ShapeChanged();
}

void TRoundRectangleMeta::Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                               bool backup) {
  TRectangleMeta::Zoom(line1, line2, rate1, rate2, backup);
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  RoundRadius = std::min(RoundRadius, SmallerSide(bounds) / 2);
  const gp::PointF handle{bounds.X + bounds.Width - RoundRadius, bounds.Y};
  if (AdjustPoints()->Count() == 0)
    AdjustPoints()->AddPoint(handle);
  else
    AdjustPoints()->SetPointAt(0, handle);
  ShapeChanged();
}

// --- TEllipseMeta

void TEllipseMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  path.reset();
  if (points.Count() > 0) path.addEllipse(points.GetBounds(-1));
}

// --- TParallelogramMeta

void TParallelogramMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  MoveLastCreationPoint(mouse, points, false);
}

void TParallelogramMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  path.reset();
  if (points.Count() >= 3) path.addPolygon(points.GetPointArray());
}

void TParallelogramMetaClass::MakePaintPoints(const TShapePointList& creationPoints,
                                              TShapePointList& paintPoints, const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  const gp::RectF r = creationPoints.GetBounds(-1);
  // The keyboard's state at this moment, not the mouse record's.
  if (design.ShiftHeld() || design.Formats()->PressShift) {
    paintPoints.AddXY(r.X + r.Width / 2, r.Y);
    paintPoints.AddXY(r.X + r.Width, r.Y + r.Height / 2);
    paintPoints.AddXY(r.X + r.Width / 2, r.Y + r.Height);
    paintPoints.AddXY(r.X, r.Y + r.Height / 2);
  } else {
    paintPoints.AddXY(r.X + r.Width / 3, r.Y);
    paintPoints.AddXY(r.X + r.Width, r.Y);
    paintPoints.AddXY(r.X + 2 * r.Width / 3, r.Y + r.Height);
    paintPoints.AddXY(r.X, r.Y + r.Height);
  }
}

void TParallelogramMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TRectangleMeta::AssignDesignData(designData, points);
  AdjustPoints()->Assign(PaintPoints());
}

void TParallelogramMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  zorv::TZorvPointFList& handles = *AdjustPoints();
  TShapePointList& corners = *PaintPoints();
  if (DragMode == 0 || DragIndex < 0 || DragIndex > 3 || handles.Count() != 4 || corners.Count() != 4) return;
  const int i = DragIndex;
  TRectangleMeta::AdjustingMouseMove(shift, x, y);
  const gp::PointF moved = handles.GetPointAt(i);
  corners.SetPointAt(i, moved);
  const int n1 = (i == 0 || i == 2) ? 1 : 0, n2 = n1 + 2;
  const gp::PointF a = handles.GetPointAt(n1), b = handles.GetPointAt(n2);
  const gp::PointF c{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
  const gp::PointF opposite{2 * c.X - moved.X, 2 * c.Y - moved.Y};
  const int o = (i + 2) % 4;
  corners.SetPointAt(o, opposite);
  handles.SetPointAt(o, opposite);
  ShapeChanged();
}

}  // namespace boardctrl
