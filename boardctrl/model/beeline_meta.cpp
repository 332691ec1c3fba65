#include "boardctrl/model/beeline_meta.h"

#include "base/font_ex.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "base/math_fn.h"
#include "base/safe_float_format.h"
#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/ruler.h"
#include "boardctrl/model/screen_units.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/utf.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TBeelineMeta,
               prop("BeelineType", &Self::BeelineType),
               prop("DiameterOwnerContGUID", &Self::DiameterOwnerContGUID),
               prop("DiameterRadian", &Self::DiameterRadian),
               prop("ExtLineOwnerContGUID", &Self::ExtLineOwnerContGUID),
               prop("JoinPointEndContGUID", &Self::JoinPointEndContGUID),
               prop("JoinPointStartContGUID", &Self::JoinPointStartContGUID),
               prop("ParallelOwnerLineContGUID", &Self::ParallelOwnerLineContGUID),
               prop("ParallelOwnerPointCountGUID", &Self::ParallelOwnerPointCountGUID),
               prop("PlumbOwnerLineContGUID", &Self::PlumbOwnerLineContGUID),
               prop("PlumbOwnerPointContGUID", &Self::PlumbOwnerPointContGUID),
               prop("RadiusContGUID", &Self::RadiusContGUID),
               prop("RadiusRadian", &Self::RadiusRadian),
               prop("RayLinePointContGUID", &Self::RayLinePointContGUID),
               prop("Subtense0Radian", &Self::Subtense0Radian),
               prop("Subtense1Radian", &Self::Subtense1Radian),
               prop("SubtenseContGUID", &Self::SubtenseContGUID),
               prop("TangentEndContGUID", &Self::TangentEndContGUID),
               prop("TangentMode", &Self::TangentMode),
               prop("TangentNum", &Self::TangentNum),
               prop("TangentStartContGUID", &Self::TangentStartContGUID),
               prop("TriangleContGUID", &Self::TriangleContGUID),
               prop("TriangleLineNum", &Self::TriangleLineNum))
BOARD_META_CLASS(TBeelineMeta, TBeelineMetaClass)

// --- Class-level operations

void TBeelineMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  points.SetLastPoint({static_cast<float>(mouse.X), static_cast<float>(mouse.Y)});
  if (points.Count() < 2) return;
  if ((mouse.Shift & ssShift) || TPenStates::DesignOf(mouse).Formats()->PressShift)
    points.SetLastPoint(points.GetItems(points.Count() - 2)->SnapAngle45(points.LastPoint()));
}

void TBeelineMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                        bool& finished) const {
  TBasePenPathMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  finished = points.Count() == 2 && !zorv::TZorvGDIPfn::SamePoint(points.FirstPoint(), points.LastPoint(), 2);
}

void TBeelineMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                     const gp::Brush& brush, const TRuvoDesignData& design) const {
  TBasePenPathMetaClass::DrawCreating(graphics, points, pen, brush, design);
  if (points.Count() == 0 || !design.Formats()->ShowRuler) return;
  const zorv::TZorvLineF line(points.FirstPoint(), points.LastPoint());
  Ruler().DrawForLine(graphics, line, true);
}

void TBeelineMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  if (points.Count() < 2) return;
  const gp::PointF a = points.FirstPoint(), b = points.LastPoint();
  path.addLine(a.X, a.Y, b.X, b.Y);
}

void TBeelineMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                        const TRuvoDesignData& design) const {
  paintPoints.Clear();
  if (creationPoints.Count() == 0) return;
  paintPoints.AddPoint(creationPoints.FirstPoint());
  paintPoints.AddPoint(creationPoints.LastPoint());
}

const zorv::TZorvFontEx& TBeelineMeta::LengthLabelFont() {
  struct Sized {
    zorv::TZorvFontEx font;
    Sized() { font.SetSize(20); }
  };
  thread_local const Sized label;
  return label.font;
}

std::string TBeelineMeta::LengthText(float pixels) {
  return zorv::SafeFormatFloat("%.1fcm", zorv::TZorvMathfn::PixelsToUnit(2, kBoardPixelsPerInch, pixels));
}

namespace {

// The label's box in the segment's own direction (turned about a): centred just above it.
gp::RectF lengthLabelBox(gp::PointF a, float length, gp::SizeF size) {
  return {a.X + (length - size.Width) / 2, a.Y - size.Height, size.Width, size.Height};
}

}  // namespace

void TBeelineMeta::DrawLengthLabel(gp::Graphics& graphics, gp::PointF a, gp::PointF b) {
  const float angle = zorv::TZorvGDIPfn::LineAngleDeg(b, a);
  const float d = zorv::TZorvGDIPfn::Distance(a, b);
  const std::u16string text = platform::utf8ToUtf16(LengthText(d));
  gp::GraphicsStateGuard state(graphics);
  gp::Matrix turn;
  turn.rotateAt(angle, a);
  graphics.multiplyTransform(turn);
  const zorv::TZorvFontEx& font = LengthLabelFont();
  const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(text, graphics, font.GetGPFont());
  graphics.drawString(text, font.GetGPFont(), lengthLabelBox(a, d, size), nullptr, font.Brush()->GetGPBrush());
}

gp::RectF TBeelineMeta::LengthLabelBounds(gp::PointF a, gp::PointF b) {
  // Measured as a paint measures it: the size does not follow the paint's transform.
  const float d = zorv::TZorvGDIPfn::Distance(a, b);
  const gp::SizeF size = zorv::TZorvGDIPfn::MeasureText(platform::utf8ToUtf16(LengthText(d)), LengthLabelFont().GetGPFont());
  return TurnedLabelBounds(lengthLabelBox(a, d, size), zorv::TZorvGDIPfn::LineAngleDeg(b, a), a);
}

// --- TBeelineMeta

void TBeelineMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseLineMeta::AssignDesignData(designData, points);
  SetShowScaleValue(false);
}

void TBeelineMeta::LoadFromXmlNode(platform::XmlNode node) {
  TBaseLineMeta::LoadFromXmlNode(node);
  LoadOlderLinkNames(node, {{"JoinPointStartCont", &JoinPointStartContGUID},
                            {"JoinPointEndCont", &JoinPointEndContGUID},
                            {"RayLinePointCont", &RayLinePointContGUID},
                            {"ExtLineOwnerCont", &ExtLineOwnerContGUID},
                            {"PlumbOwnerPointCont", &PlumbOwnerPointContGUID},
                            {"PlumbOwnerLineCont", &PlumbOwnerLineContGUID},
                            {"ParallelOwnerPointCont", &ParallelOwnerPointCountGUID},
                            {"ParallelOwnerLineCont", &ParallelOwnerLineContGUID},
                            {"TangentStartCont", &TangentStartContGUID},
                            {"TangentEndCont", &TangentEndContGUID},
                            {"RadiusCont", &RadiusContGUID},
                            {"DiameterOwnerCont", &DiameterOwnerContGUID},
                            {"SubtenseCont", &SubtenseContGUID},
                            {"TriangleCont", &TriangleContGUID}});
}

gp::RectF TBeelineMeta::CalcShape() {
  ApplyConstruction();
  const gp::RectF bounds = TBaseLineMeta::CalcShape();
  RecalcOwned();
  return bounds;
}

void TBeelineMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  if (!Valid) return;
  TBaseLineMeta::Draw(graphics, flags);
  if (BeelineType == bteLinePlumbLine || BeelineType == bteTriangleHeightLine) DrawFootMarks(graphics);
}

std::optional<gp::RectF> TBeelineMeta::DrawnBounds() const {
  if (!Valid) return gp::RectF{};
  const std::optional<gp::RectF> line = PenPathDrawnBounds();
  if (!line || (BeelineType != bteLinePlumbLine && BeelineType != bteTriangleHeightLine)) return line;
  const std::optional<gp::RectF> marks = FootMarksDrawnBounds();
  if (!marks) return std::nullopt;
  return UniteRects(*line, *marks);
}

void TBeelineMeta::DrawScaleValue(gp::Graphics& graphics) {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 2) return;
  DrawLengthLabel(graphics, points.FirstPoint(), points.LastPoint());
}

std::optional<gp::RectF> TBeelineMeta::ScaleValueBounds() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 2) return gp::RectF{};
  return LengthLabelBounds(points.FirstPoint(), points.LastPoint());
}

void TBeelineMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  if (BeelineType != bteNormalLine && AdjustConstruction(x, y)) return;
  TBaseLineMeta::AdjustingMouseMove(shift, x, y);
}

}  // namespace boardctrl
