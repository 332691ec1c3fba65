#include "boardctrl/model/triangle_metas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/model/angle_line_meta.h"
#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/ruler.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TTriangleMeta)
BOARD_META_CLASS(TTriangleMeta, TTriangleMetaClass)
ZORV_PUBLISHED(TRightTriangleMeta)
BOARD_META_CLASS(TRightTriangleMeta, TRightTriangleMetaClass)
ZORV_PUBLISHED(TIsoscelesRightTriangleMeta)
BOARD_META_CLASS(TIsoscelesRightTriangleMeta, TIsoscelesRightTriangleMetaClass)

namespace {

using Fn = zorv::TZorvGDIPfn;
constexpr gp::ARGB kAngleMarkGreen = 0xFF008000;
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

std::array<float, 3> SidesOf(const TTriangleMeta::TVertices& v) {
  return {Fn::Distance(v[1], v[2]), Fn::Distance(v[2], v[0]), Fn::Distance(v[0], v[1])};
}

bool SidesMakeTriangle(const std::array<float, 3>& s) {
  return s[0] + s[1] > s[2] && s[0] < s[1] + s[2] && s[0] + s[2] > s[1];
}

float AngleOpposite(float opposite, float side1, float side2) {
  const double cosine =
      (static_cast<double>(side1) * side1 + static_cast<double>(side2) * side2 - static_cast<double>(opposite) * opposite) /
      (2.0 * side1 * side2);
  return static_cast<float>(std::acos(std::clamp(cosine, -1.0, 1.0)));
}

float Sign(float v) { return static_cast<float>((v > 0) - (v < 0)); }

// The square mark of the right angle at P1, the corner k given.
void DrawSquareMark(gp::Graphics& graphics, const gp::Pen& pen, gp::PointF p1, gp::PointF k) {
  const gp::PointF mark[] = {{p1.X, k.Y}, k, {k.X, p1.Y}};
  graphics.drawLines(pen, mark);
}

// The mark of the isosceles right triangle's apex P1 (legs at 45 degrees below it).
void DrawApexMark(gp::Graphics& graphics, const gp::Pen& pen, const zorv::TZorvPointFList& points) {
  if (points.Count() < 3) return;
  const gp::PointF p0 = points.GetPointAt(0), p1 = points.GetPointAt(1);
  const gp::PointF m{p1.X, p1.Y + Fn::Distance(p0, p1) / 20};
  const gp::PointF a = zorv::TZorvLineF(p1, {p1.X - 100, p1.Y + 100}).PerpendicularFoot(m);
  const gp::PointF b = zorv::TZorvLineF(p1, {p1.X + 100, p1.Y + 100}).PerpendicularFoot(m);
  const gp::PointF mark[] = {a, m, b};
  graphics.drawLines(pen, mark);
}

// The rays of each corner's mark (a, b, the vertex v), in the order DrawAngleMark sweeps from
// b to a clockwise on the screen: vertices that run the other way round take their rays the
// other way, so every mark stays inside.
struct TCornerRays {
  gp::PointF a, b, v;
};

std::array<TCornerRays, 3> CornerRays(const TTriangleMeta::TVertices& v) {
  const float cross = (v[1].X - v[0].X) * (v[2].Y - v[0].Y) - (v[1].Y - v[0].Y) * (v[2].X - v[0].X);
  const bool reversed = cross > 0;
  std::array<TCornerRays, 3> corners;
  for (std::size_t i = 0; i < 3; ++i) {
    const gp::PointF first = v[(i + 1) % 3], second = v[(i + 2) % 3];
    corners[i] = reversed ? TCornerRays{second, first, v[i]} : TCornerRays{first, second, v[i]};
  }
  return corners;
}

constexpr float kCornerMarkRadius = 16;

// The corners' marks are drawn with it.
gp::Pen CornerMarkPen() { return gp::Pen(0xFFFF0000, 1); }

}  // namespace

// --- Class-level operations

void TTriangleMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                         bool& finished) const {
  TBasePenPathMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  finished = points.Count() == 2 && !Fn::SamePoint(points.FirstPoint(), points.LastPoint(), 8);
}

void TTriangleMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                      const gp::Brush& brush,
                    const TRuvoDesignData& design) const {
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0 || !design.Formats()->ShowRuler) return;
  TShapePointList paint;
  MakePaintPoints(points, paint, design);
  const gp::RectF box = paint.GetBounds(-1);
  Ruler().DrawForRect(graphics, {box.X, box.Y}, {box.X + box.Width, box.Y + box.Height});
}

void TTriangleMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() >= 3) path.addPolygon(points.GetPointArray());
}

void TTriangleMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                         const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  const gp::RectF r = creationPoints.GetBounds(-1);
  paintPoints.AddPoint({r.X + r.Width / 2, r.Y});
  paintPoints.AddPoint({r.X, r.Y + r.Height});
  paintPoints.AddPoint({r.X + r.Width, r.Y + r.Height});
}

void TRightTriangleMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                           const gp::Brush& brush,
                    const TRuvoDesignData& design) const {
  TTriangleMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0) return;
  TShapePointList paint;
  MakePaintPoints(points, paint, design);
  const gp::RectF box = paint.GetBounds(-1);
  const float s = std::min(box.Width, box.Height) / 20;
  const gp::PointF p1 = paint.GetPointAt(1);
  DrawSquareMark(graphics, RoundCapped(pen), p1, {p1.X + s, p1.Y - s});
}

void TRightTriangleMetaClass::MakePaintPoints(const TShapePointList& creationPoints,
                                              TShapePointList& paintPoints, const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  const gp::RectF r = creationPoints.GetBounds(-1);
  paintPoints.AddPoint({r.X, r.Y});
  paintPoints.AddPoint({r.X, r.Y + r.Height});
  paintPoints.AddPoint({r.X + r.Width, r.Y + r.Height});
}

void TIsoscelesRightTriangleMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points,
                                                    const gp::Pen& pen, const gp::Brush& brush,
                    const TRuvoDesignData& design) const {
  TTriangleMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0) return;
  TShapePointList paint;
  MakePaintPoints(points, paint, design);
  DrawApexMark(graphics, RoundCapped(pen), paint);
}

void TIsoscelesRightTriangleMetaClass::MakePaintPoints(const TShapePointList& creationPoints,
                                                       TShapePointList& paintPoints,
                                                       const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  const gp::PointF p = creationPoints.FirstPoint();
  const float h = creationPoints.GetBounds(-1).Height;
  paintPoints.AddPoint({p.X + h, p.Y + h});
  paintPoints.AddPoint(p);
  paintPoints.AddPoint({p.X - h, p.Y + h});
}

// --- TTriangleMeta

bool TTriangleMeta::IsTriangle(const TVertices& v) { return SidesMakeTriangle(SidesOf(v)); }

bool TTriangleMeta::IncenterOf(const TVertices& v, gp::PointF& centre) {
  const std::array<float, 3> s = SidesOf(v);
  if (!SidesMakeTriangle(s)) return false;
  const float t0 = (s[1] + s[2] - s[0]) / 2;
  const float t1 = (s[0] + s[2] - s[1]) / 2;
  const gp::PointF p0 = PointTowards(v[0], v[1], t0);
  const gp::PointF p1 = PointTowards(v[1], v[2], t1);
  const zorv::TZorvLineF normal0(p0, Fn::RotatePointAbout(p0, v[1], kQuarterTurn));
  const zorv::TZorvLineF normal1(p1, Fn::RotatePointAbout(p1, v[1], kQuarterTurn));
  return normal0.IntersectWith(normal1, centre);
}

bool TTriangleMeta::CircumcenterOf(const TVertices& v, gp::PointF& centre) {
  const gp::PointF m01 = Midpoint(v[0], v[1]);
  const gp::PointF m12 = Midpoint(v[1], v[2]);
  const zorv::TZorvLineF bisector01(m01, Fn::RotatePointAbout(m01, v[0], kQuarterTurn));
  const zorv::TZorvLineF bisector12(m12, Fn::RotatePointAbout(m12, v[1], kQuarterTurn));
  return bisector01.IntersectWith(bisector12, centre);
}

bool TTriangleMeta::Vertices(TVertices& v) const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 3) return false;
  for (int i = 0; i < 3; ++i) v[static_cast<std::size_t>(i)] = points.GetPointAt(i);
  return true;
}

gp::PointF TTriangleMeta::GetVertex(int index) const {
  ZORV_ASSERT(index >= 0 && index <= 2 && PaintPoints()->Count() >= 3, "Assertion failure");
  return PaintPoints()->GetPointAt(index);
}

bool TTriangleMeta::CalcSides() {
  TVertices v;
  if (!Vertices(v)) return false;
  Sides = SidesOf(v);
  if (!SidesMakeTriangle(Sides)) return false;
  Angles = {AngleOpposite(Sides[0], Sides[1], Sides[2]), AngleOpposite(Sides[1], Sides[0], Sides[2]),
            AngleOpposite(Sides[2], Sides[0], Sides[1])};
  return true;
}

bool TTriangleMeta::GetIncenter(gp::PointF& centre) const {
  TVertices v;
  return Vertices(v) && IncenterOf(v, centre);
}

bool TTriangleMeta::GetCircumcenter(gp::PointF& centre) const {
  TVertices v;
  return Vertices(v) && CircumcenterOf(v, centre);
}

gp::RectF TTriangleMeta::CalcShape() {
  const gp::RectF bounds = TBaseShapePathMeta::CalcShape();
  CalcSides();
  RecalcOwned();
  return bounds;
}

void TTriangleMeta::DrawScaleValue(gp::Graphics& graphics) {
  TVertices v;
  if (!Vertices(v)) return;
  const gp::Pen red = CornerMarkPen();
  for (const TCornerRays& c : CornerRays(v))
    TAngleLineMeta::DrawAngleMark(graphics, red, true, true, c.a, c.b, c.v, kCornerMarkRadius);
}

std::optional<gp::RectF> TTriangleMeta::ScaleValueBounds() const {
  TVertices v;
  if (!Vertices(v)) return gp::RectF{};
  const std::optional<float> markReach = PenOutlineReach(CornerMarkPen());
  if (!markReach) return std::nullopt;
  gp::RectF all{};
  for (const TCornerRays& c : CornerRays(v)) {
    all = UniteRects(all, TAngleLineMeta::AngleMarkBounds(*markReach, c.v, kCornerMarkRadius));
    all = UniteRects(all, TAngleLineMeta::AngleLabelsBounds(true, c.a, c.b, c.v));
  }
  return all;
}

void TTriangleMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseShapePathMeta::Draw(graphics, flags);
  TVertices v;
  if (!Vertices(v)) return;
  gp::Pen wider = PenEx()->GetGPPen();
  wider.setWidth(wider.width() + 2);
  for (std::size_t i = 0; i < 3; ++i)
    if (SideMarked[i]) graphics.drawLine(wider, v[(i + 1) % 3], v[(i + 2) % 3]);
  for (std::size_t i = 0; i < 3; ++i) {
    if (!AngleMarked[i]) continue;
    gp::Path disc;
    disc.addEllipse({v[i].X - kVertexRadius, v[i].Y - kVertexRadius, 2 * kVertexRadius, 2 * kVertexRadius});
    gp::Region corner(*GetPath());
    corner.intersect(gp::Region(disc));
    graphics.fillRegion(gp::Brush::solid(kAngleMarkGreen), corner);
  }
}

void TTriangleMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseShapePathMeta::AssignDesignData(designData, points);
  AdjustPoints()->Assign(PaintPoints());
  CalcSides();
}

bool TTriangleMeta::HitAdjustPoint(float x, float y) {
  if (TBaseShapePathMeta::HitAdjustPoint(x, y)) return true;
  SideHit = {false, false, false};
  VertexHit = {false, false, false};
  DragPart = 0;
  TVertices v;
  if (!Vertices(v)) return false;
  const gp::PointF at{x, y};
  for (std::size_t i = 0; i < 3; ++i) {
    if (Fn::Distance(at, v[i]) <= kVertexRadius) {
      VertexHit[i] = true;
      break;
    }
  }
  if (VertexHit[0] || VertexHit[1] || VertexHit[2]) {
    // The container hits in page coordinates: the point turned as the container turns the meta.
    gp::PointF onPage = at;
    const float angle = OwnerRadian();
    if (angle != 0) onPage = Fn::RotatePointAbout(PaintPoints()->GetBoundsRect().GetCenter(), at, angle);
    if (Owner() && Owner()->HitTest(onPage, true)) {
      DragPart = 2;
      return true;
    }
  }
  gp::Pen wider = PenEx()->GetGPPen();
  wider.setWidth(wider.width() + 8);
  for (std::size_t i = 0; i < 3; ++i) {
    gp::Path side;
    const gp::PointF a = v[(i + 1) % 3], b = v[(i + 2) % 3];
    side.addLine(a.X, a.Y, b.X, b.Y);
    if (side.isOutlineVisible(at, wider)) {
      SideHit[i] = true;
      DragPart = 1;
      return true;
    }
  }
  return false;
}

void TTriangleMeta::AdjustingMouseMove(std::uint8_t /*shift*/, float x, float y) {
  if (DragMode != 1 || DragIndex < 0 || DragIndex > 2 || DragIndex >= AdjustPoints()->Count() ||
      DragIndex >= PaintPoints()->Count())
    return;
  const gp::PointF before = PaintPoints()->GetPointAt(DragIndex);
  const gp::PointF p{x + DragStartPoint.X - DragStartMouse.X, y + DragStartPoint.Y - DragStartMouse.Y};
  AdjustPoints()->SetPointAt(DragIndex, p);
  PaintPoints()->SetPointAt(DragIndex, p);
  if (CalcSides()) {
    ShapeChanged();
    return;
  }
  // The points would no longer make a triangle: the vertex stays.
  AdjustPoints()->SetPointAt(DragIndex, before);
  PaintPoints()->SetPointAt(DragIndex, before);
  CalcSides();
}

void TTriangleMeta::AdjustingMouseUp(std::uint8_t button, std::uint8_t shift, float x, float y) {
  TBaseShapePathMeta::AdjustingMouseUp(button, shift, x, y);
  for (std::size_t i = 0; i < 3; ++i) {
    if (SideHit[i]) SideMarked[i] = !SideMarked[i];
    if (VertexHit[i]) AngleMarked[i] = !AngleMarked[i];
  }
}

// --- TRightTriangleMeta

void TRightTriangleMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TTriangleMeta::Draw(graphics, flags);
  TVertices v;
  if (!Vertices(v)) return;
  const gp::RectF box = PaintPoints()->GetBounds(-1);
  const float s = std::min(box.Width, box.Height) / 20;
  // The signs keep the mark inside a mirrored triangle.
  const gp::PointF k{v[1].X + Sign(v[2].X - v[1].X) * s, v[1].Y + Sign(v[0].Y - v[1].Y) * s};
  DrawSquareMark(graphics, PenEx()->GetGPPen(), v[1], k);
}

void TRightTriangleMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TTriangleMeta::AssignDesignData(designData, points);
  AdjustPoints()->Clear();
}

// --- TIsoscelesRightTriangleMeta

void TIsoscelesRightTriangleMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TTriangleMeta::Draw(graphics, flags);
  DrawApexMark(graphics, PenEx()->GetGPPen(), *PaintPoints());
}

void TIsoscelesRightTriangleMeta::Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1,
                                       float rate2, bool backup) {
  TTriangleMeta::Zoom(line1, line2, rate1, rate2, backup);
  TShapePointList& points = *PaintPoints();
  if (points.Count() < 3) return;
  const gp::RectF r = points.GetBounds(-1);
  const bool wide = r.Width / 2 >= r.Height;
  const float m = wide ? 2 * r.Height : r.Width;
  const float bottom = wide ? r.Y + r.Height : r.Y + r.Width / 2;
  points.SetPointAt(0, {r.X + m, bottom});
  points.SetPointAt(1, {r.X + m / 2, bottom - m / 2});
  points.SetPointAt(2, {r.X, bottom});
  ShapeChanged();
}

void TIsoscelesRightTriangleMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TTriangleMeta::AssignDesignData(designData, points);
  AdjustPoints()->Clear();
}

}  // namespace boardctrl
