#include "boardctrl/model/angle_line_meta.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "base/font_ex.h"
#include "base/gdip_fn.h"
#include "base/safe_float_format.h"
#include "boardctrl/model/beeline_meta.h"
#include "boardctrl/model/board_texts.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/ruler.h"
#include "platform/gdiplus/graphics.h"
#include "platform/utf.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TAngleLineMeta)
BOARD_META_CLASS(TAngleLineMeta, TAngleLineMetaClass)

namespace {

constexpr gp::ARGB kMarkColor = 0xFFFF0000;
constexpr float kMarkRadius = 16;

// The point at distance r from `from` towards `to`.
gp::PointF Towards(gp::PointF from, gp::PointF to, float r) {
  const float d = zorv::TZorvGDIPfn::Distance(from, to);
  if (d == 0) return from;
  return {from.X + (to.X - from.X) * r / d, from.Y + (to.Y - from.Y) * r / d};
}

// A sweep that rounds to a right angle shows a square corner and no degrees.
bool RoundsToRightAngle(float sweep) {
  const float rounded = std::nearbyint(sweep);
  return rounded == 90 || rounded == -90;
}

// The labels' boxes in the frame turned along ray V->A: the degrees from V, the length of VA
// centred below the ray.
gp::RectF DegreeLabelBox(gp::PointF v, gp::SizeF size) { return {v.X, v.Y, size.Width, size.Height}; }
gp::RectF LengthLabelBox(gp::PointF v, float d, gp::SizeF size) {
  return {v.X + (d - size.Width) / 2, v.Y, size.Width, size.Height};
}

}  // namespace

// --- Class-level operations

void TAngleLineMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                          bool& finished) const {
  TBasePenPathMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  finished = points.Count() == 2 && !zorv::TZorvGDIPfn::SamePoint(points.FirstPoint(), points.LastPoint(), 15);
}

std::optional<gp::RectF> TAngleLineMetaClass::CreatingBounds(const TShapePointList& points, const gp::Pen& pen,
                                                             const TMouseRecord& mouse) const {
  std::optional<gp::RectF> bounds = TBasePenPathMetaClass::CreatingBounds(points, pen, mouse);
  if (!bounds || points.Count() <= 1) return bounds;
  TShapePointList paint;
  MakePaintPoints(points, paint, TPenStates::DesignOf(mouse));
  // The mark's arc or corner lies within its radius of the vertex; its pen is 1 wide.
  const gp::PointF vertex = paint.GetPointAt(1);
  return UniteRects(*bounds, GrowRect({vertex.X, vertex.Y, 0, 0}, kMarkRadius + 1));
}

void TAngleLineMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                       const gp::Brush& brush, const TRuvoDesignData& design) const {
  if (points.Count() > 1) {
    TShapePointList paint;
    MakePaintPoints(points, paint, design);
    const gp::Pen markPen(kMarkColor, 1);
    TAngleLineMeta::DrawAngleMark(graphics, markPen, false, false, paint.GetPointAt(2), paint.GetPointAt(0),
                                  paint.GetPointAt(1), kMarkRadius);
  }
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0 || !design.Formats()->ShowRuler) return;
  const gp::RectF box = points.GetBounds(-1);
  Ruler().DrawForRect(graphics, {box.X, box.Y}, {box.X + box.Width, box.Y + box.Height});
}

void TAngleLineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  AddPolyline(points, path);
}

void TAngleLineMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                          const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  const gp::RectF box = creationPoints.GetBounds(-1);
  paintPoints.AddXY(box.X + box.Width / 2, box.Y);
  paintPoints.AddXY(box.X, box.Y + box.Height);
  paintPoints.AddXY(box.X + box.Width, box.Y + box.Height);
}

// --- TAngleLineMeta

TAngleLineMeta::TAngleLineMeta(TContainer* owner)
    : TBaseLineMeta(owner), markPen_(std::make_unique<zorv::TZorvPenEx>()) {
  markPen_->SetWidth(1.0f);
  markPen_->Brush()->SetSolidColor(kMarkColor);
}

std::string TAngleLineMeta::AngleLabel(float sweepDegrees) {
  // The board's format is written for "%f"; the mark shows no trailing zeros.
  std::string format = TRuvoStrs().CompassesSweepAngleFmt;
  for (std::size_t at = format.find("%f"); at != std::string::npos; at = format.find("%f", at + 2))
    format.replace(at, 2, "%g");
  const long double tenth = std::strtold(zorv::FloatToFixed(std::fabs(sweepDegrees), 1, '.').c_str(), nullptr);
  return zorv::SafeFormatFloat(format, tenth);
}

float TAngleLineMeta::SweepDegrees(gp::PointF a, gp::PointF b, gp::PointF v) {
  const float bDeg = zorv::TZorvGDIPfn::LineAngleDeg(b, v);
  const float aDeg = zorv::TZorvGDIPfn::LineAngleDeg(a, v);
  return (aDeg < bDeg ? aDeg + 360 : aDeg) - bDeg;
}

void TAngleLineMeta::DrawAngleMark(gp::Graphics& graphics, const gp::Pen& pen, bool withLength, bool withLabels,
                                   gp::PointF a, gp::PointF b, gp::PointF v, float r) {
  const float bDeg = zorv::TZorvGDIPfn::LineAngleDeg(b, v);
  const float aDeg = zorv::TZorvGDIPfn::LineAngleDeg(a, v);
  const float sweep = SweepDegrees(a, b, v);
  const bool right = RoundsToRightAngle(sweep);
  if (!right) {
    graphics.drawArc(pen, {v.X - r, v.Y - r, 2 * r, 2 * r}, bDeg, sweep);
  } else {
    const gp::PointF q = Towards(v, b, r);
    const gp::PointF k = zorv::TZorvGDIPfn::RotatePointAbout(q, v, -std::numbers::pi_v<float> / 2);
    const gp::PointF s = Towards(v, a, r);
    const gp::PointF corner[] = {q, k, s};
    graphics.drawLines(pen, corner);
  }
  if (!withLabels) return;
  gp::GraphicsStateGuard state(graphics);
  gp::Matrix turn;
  turn.rotateAt(aDeg, v);
  graphics.multiplyTransform(turn);
  const zorv::TZorvFontEx& font = TBeelineMeta::LengthLabelFont();
  if (!right) {
    const std::u16string text = platform::utf8ToUtf16(AngleLabel(sweep));
    const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(text, graphics, font.GetGPFont());
    graphics.drawString(text, font.GetGPFont(), DegreeLabelBox(v, size), nullptr, font.Brush()->GetGPBrush());
  }
  if (withLength) {
    const float d = zorv::TZorvGDIPfn::Distance(v, a);
    const std::u16string text = platform::utf8ToUtf16(TBeelineMeta::LengthText(d));
    const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(text, graphics, font.GetGPFont());
    graphics.drawString(text, font.GetGPFont(), LengthLabelBox(v, d, size), nullptr, font.Brush()->GetGPBrush());
  }
}

gp::RectF TAngleLineMeta::AngleMarkBounds(float penReach, gp::PointF v, float r) {
  // The arc lies within the radius of the vertex, a right angle's corner within its diagonal.
  return GrowRect({v.X, v.Y, 0, 0}, std::numbers::sqrt2_v<float> * std::fabs(r) + penReach);
}

gp::RectF TAngleLineMeta::AngleLabelsBounds(bool withLength, gp::PointF a, gp::PointF b, gp::PointF v) {
  // Measured as a paint measures it: the size does not follow the paint's transform.
  const gp::Font& font = TBeelineMeta::LengthLabelFont().GetGPFont();
  const float sweep = SweepDegrees(a, b, v);
  const float turn = zorv::TZorvGDIPfn::LineAngleDeg(a, v);
  gp::RectF labels{};
  if (!RoundsToRightAngle(sweep)) {
    const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(AngleLabel(sweep)), font);
    labels = TurnedLabelBounds(DegreeLabelBox(v, size), turn, v);
  }
  if (withLength) {
    const float d = zorv::TZorvGDIPfn::Distance(v, a);
    const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(TBeelineMeta::LengthText(d)), font);
    labels = UniteRects(labels, TurnedLabelBounds(LengthLabelBox(v, d, size), turn, v));
  }
  return labels;
}

void TAngleLineMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() >= 3)
    DrawAngleMark(graphics, markPen_->GetGPPen(), false, GetShowScaleValue(), points.GetPointAt(2),
                  points.GetPointAt(0), points.GetPointAt(1), static_cast<float>(MarkRadius));
  TBaseLineMeta::Draw(graphics, flags);
}

std::optional<gp::RectF> TAngleLineMeta::DrawnBounds() const {
  const std::optional<gp::RectF> rays = PenPathDrawnBounds();
  const TShapePointList& points = *PaintPoints();
  if (!rays || points.Count() < 3) return rays;
  const std::optional<float> markReach = PenOutlineReach(markPen_->GetGPPen());
  if (!markReach) return std::nullopt;
  return UniteRects(*rays, AngleMarkBounds(*markReach, points.GetPointAt(1), static_cast<float>(MarkRadius)));
}

std::optional<gp::RectF> TAngleLineMeta::ScaleValueBounds() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 3) return gp::RectF{};
  return AngleLabelsBounds(false, points.GetPointAt(2), points.GetPointAt(0), points.GetPointAt(1));
}

}  // namespace boardctrl
