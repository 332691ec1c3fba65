#include "boardctrl/model/compasses_metas.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/font_ex.h"
#include "base/gdip_fn.h"
#include "base/math_fn.h"
#include "boardctrl/model/board_texts.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/locus_pens.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/screen_units.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"
#include "platform/utf.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
using Fn = zorv::TZorvGDIPfn;

ZORV_PUBLISHED(TCompassesMeta)
BOARD_META_BASE_CLASS(TCompassesMeta, TCompassesMetaClass)
ZORV_PUBLISHED(TPieMeta)
BOARD_META_CLASS(TPieMeta, TPieMetaClass)
ZORV_PUBLISHED(TArcMeta)
BOARD_META_CLASS(TArcMeta, TArcMetaClass)

namespace {

// The compasses picture, in pixels.
constexpr float kLegHeight = 200;
constexpr float kHingeTop = 232;
constexpr float kHandleTop = 272;
constexpr float kHingeWidth = 32;  // the widest part: its triangle cap reaches half of it past the apex
constexpr gp::ARGB kToolColor = 0xFF33B1FF;  // red 51, green 177, blue 255
// Radius of the swept-angle sector round the centre.
constexpr float kSweepMarkRadius = 32;

// The direction in which p lies as seen from the centre.
float AngleFrom(gp::PointF centre, gp::PointF p) { return Fn::LineAngleDeg(p, centre); }

// The turn from one direction to another the short way round, in (-180, 180].
float ShortTurn(float from, float to) {
  const float turn = std::remainder(to - from, 360.0f);
  return turn == -180 ? 180 : turn;
}

bool Finite(gp::PointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

gp::PointF MousePoint(const TMouseRecord& mouse) {
  return {static_cast<float>(mouse.X), static_cast<float>(mouse.Y)};
}

// The outline of the area a pen covers along the points, added to the picture.
void AddWidened(gp::Path& picture, std::initializer_list<gp::PointF> points, const gp::Pen& pen) {
  gp::Path part;
  part.addLines(std::span<const gp::PointF>(points.begin(), points.size()));
  part.widen(pen, nullptr, 0.25f);
  if (part.pointCount() > 0) picture.addPath(part, false);
}

// The font of the labels. The preview bounds and paints its labels at every move, so the font
// (and the GDI+ font it resolves) is made once per thread; nothing changes it after.
const zorv::TZorvFontEx& LabelFont() {
  struct Sized {
    zorv::TZorvFontEx font;
    Sized() { font.SetSize(10); }
  };
  thread_local const Sized label;
  return label.font;
}

// The size of a label's text in the label font.
gp::SizeF LabelSize(const std::string& text) {
  return Fn::MeasureText(platform::utf8ToUtf16(text), LabelFont().GetGPFont());
}

// Text drawn in a rectangle of its own size with the label font.
void DrawLabel(gp::Graphics& graphics, const std::u16string& text, const zorv::TZorvFontEx& font, gp::PointF at,
               bool centred) {
  const gp::SizeF size = Fn::MeasureText(text, graphics, font.GetGPFont());
  if (centred) {
    gp::StringFormat format;
    format.setAlignment(gp::StringAlignmentCenter);
    format.setLineAlignment(gp::StringAlignmentCenter);
    graphics.drawString(text, font.GetGPFont(), {at.X, at.Y, size.Width, size.Height}, &format,
                        font.Brush()->GetGPBrush());
  } else {
    graphics.drawString(text, font.GetGPFont(), {at.X, at.Y - size.Height / 2, size.Width, size.Height}, nullptr,
                        font.Brush()->GetGPBrush());
  }
}

}  // namespace

// --- Class-level operations

void TCompassesMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() < 3) points.AddPoint(MousePoint(mouse));
}

std::optional<gp::RectF> TCompassesMetaClass::CreatingBounds(const TShapePointList& points, const gp::Pen& pen,
                                                             const TMouseRecord& mouse) const {
  // The arc (nothing before the pencil moved).
  std::optional<gp::RectF> bounds = TBasePenPathMetaClass::CreatingBounds(points, pen, mouse);
  if (!bounds || points.Count() == 0) return bounds;
  // As DrawCreatingCompass places them.
  const bool drawing = points.Count() >= 3;
  const gp::PointF c = points.GetPointAt(0);
  const gp::PointF a = drawing ? points.GetPointAt(1) : MousePoint(mouse);
  const gp::PointF b = drawing ? points.LastPoint() : a;
  if (!Finite(c) || !Finite(a) || !Finite(b)) return std::nullopt;
  // The picture's legs, hinge and handle, grown by the hinge's half width and its outline.
  const float m = (c.X + b.X) / 2;
  const gp::PointF legs[] = {c, b, {m, c.Y - kLegHeight}, {m, c.Y - kHandleTop}};
  const gp::RectF picture = GrowRect(Fn::PointsBounds(legs), kHingeWidth / 2 + 2);
  const gp::RectF labels = TCompassesMeta::CompassLabelsBounds(c, a, b, TCompassesMeta::SweptAngle(points));
  return UniteRects(*bounds, UniteRects(picture, labels));
}

void TCompassesMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() < 2) return;
  const gp::PointF c = points.GetPointAt(0), a = points.GetPointAt(1);
  const float r = Fn::Distance(c, a);
  const gp::PointF tip = points.GetItems(0)->PolarOffset(r, Fn::LineAngle(MousePoint(mouse), c));
  const gp::PointF last = points.LastPoint();
  if (!Fn::SamePoint(tip, last, 0) && Fn::Distance(tip, last) < r) points.AddPoint(tip);
  if (points.Count() < 3) return;
  // Directions followed along the pencil's path from the radius point, so that a sweep across
  // the 0-degree direction compares as it was drawn. Each step is the short way round: a
  // pencil point is never added a radius or more (60 degrees) from the one before.
  std::vector<float> turned(static_cast<std::size_t>(points.Count()));
  turned[1] = AngleFrom(c, a);
  for (int i = 2; i < points.Count(); ++i)
    turned[i] = turned[i - 1] + ShortTurn(AngleFrom(c, points.GetPointAt(i - 1)), AngleFrom(c, points.GetPointAt(i)));
  const float tipTurned = turned.back() + ShortTurn(AngleFrom(c, points.LastPoint()), AngleFrom(c, tip));
  for (int i = points.Count() - 1; i >= 2; --i)
    if (!TCompassesMeta::ArcPointKept(turned[1], tipTurned, turned[i])) points.Delete(i);
}

void TCompassesMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                          bool& finished) const {
  if (mouse.Button == mbRight) {
    points.Clear();
    cancelled = true;
    return;
  }
  finished = points.Count() > 3;
}

void TCompassesMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                          const TRuvoDesignData& design) const {
  paintPoints.Assign(&creationPoints);
}

void TPieMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  TCompassesMeta::BuildArcPath(path, points, true);
}

void TArcMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  TCompassesMeta::BuildArcPath(path, points, false);
}

// --- TCompassesMeta

float TCompassesMeta::SweepBetween(bool wrap, float start, float end) {
  if (wrap) {
    if (start > 270 && end < 90) return end + 360 - start;
    if (end > 270 && start < 90) return -(start + 360 - end);
  }
  return end - start;
}

bool TCompassesMeta::ArcPointKept(float angleA, float angleT, float angleP) {
  float turn = angleT - angleA;
  float u = 0;
  if (turn < 0) {
    // Drawn anticlockwise: the point fails when it lies further round than the tip.
    turn = angleA - angleT;
    u = angleA - angleP;
  } else if (turn > 0) {
    u = angleP - angleA;
  } else {
    return true;  // the tip in the radius point's direction
  }
  return !(u > turn && u > 0);
}

void TCompassesMeta::BuildArcPath(gp::Path& path, const zorv::TZorvPointFList& points, bool closed) {
  path.reset();
  if (points.Count() < 3) return;
  const gp::PointF c = points.GetPointAt(0), a = points.GetPointAt(1);
  const float r = Fn::Distance(c, a);
  // GDI+ refuses an arc of an empty rectangle.
  if (!Finite(c) || !Finite(a) || !std::isfinite(r) || r <= 0) return;
  const gp::RectF circle{c.X - r, c.Y - r, 2 * r, 2 * r};
  if (closed) path.addLine(c.X, c.Y, a.X, a.Y);
  for (int i = 1; i + 1 < points.Count(); ++i) {
    const gp::PointF from = points.GetPointAt(i), to = points.GetPointAt(i + 1);
    if (!Finite(from) || !Finite(to)) continue;
    const float start = AngleFrom(c, from);
    path.addArc(circle, start, SweepBetween(true, start, AngleFrom(c, to)));
  }
  if (closed) path.closeFigure();
}

void TCompassesMeta::DrawArcShape(gp::Graphics& graphics, const zorv::TZorvPointFList& points, bool closed,
                                  const gp::Brush* brush, const gp::Pen& pen) {
  gp::Path path;
  BuildArcPath(path, points, closed);
  if (path.pointCount() == 0) return;
  if (closed && brush) graphics.fillPath(*brush, path);
  graphics.drawPath(pen, path);
}

void TCompassesMeta::DrawCompassesTool(gp::Graphics& graphics, gp::PointF c, gp::PointF p) {
  const float m = (c.X + p.X) / 2;
  const gp::PointF apex{m, c.Y - kLegHeight}, hingeTop{m, c.Y - kHingeTop}, handleTop{m, c.Y - kHandleTop};
  gp::Path picture;
  gp::Pen legs(0xFF000000, 8);
  legs.setLineCap(gp::LineCapTriangle, gp::LineCapTriangle, gp::DashCapFlat);
  legs.setLineJoin(gp::LineJoinRound);
  AddWidened(picture, {c, apex, p}, legs);
  gp::Pen hinge(0xFF000000, kHingeWidth);
  hinge.setLineCap(gp::LineCapTriangle, gp::LineCapNoAnchor, gp::DashCapFlat);
  AddWidened(picture, {apex, hingeTop}, hinge);
  gp::Pen handle(0xFF000000, 10);
  handle.setLineCap(gp::LineCapNoAnchor, gp::LineCapNoAnchor, gp::DashCapFlat);
  AddWidened(picture, {hingeTop, handleTop}, handle);
  graphics.fillPath(gp::Brush::solid(kToolColor), picture);
  graphics.drawPath(gp::Pen(0xFF000000, 1), picture);
}

std::string TCompassesMeta::RadiusText(float pixels) {
  return TRuvoStrs().FormatCompassesRadius(zorv::TZorvMathfn::PixelsToUnit(2, kBoardPixelsPerInch, pixels));
}

std::string TCompassesMeta::SweepText(float degrees) { return TRuvoStrs().FormatCompassesSweepAngle(degrees); }

float TCompassesMeta::SweptAngle(const zorv::TZorvPointFList& points) {
  if (points.Count() < 3) return 0;
  const gp::PointF c = points.GetPointAt(0);
  float swept = 0;
  for (int i = 1; i + 1 < points.Count(); ++i) {
    const gp::PointF from = points.GetPointAt(i), to = points.GetPointAt(i + 1);
    if (!Finite(from) || !Finite(to)) continue;
    swept += SweepBetween(true, AngleFrom(c, from), AngleFrom(c, to));
  }
  return std::isfinite(swept) ? swept : 0;
}

void TCompassesMeta::DrawCompassLabels(gp::Graphics& graphics, gp::PointF c, gp::PointF a, gp::PointF b,
                                       float sweep) {
  if (Fn::SamePoint(c, a, 0)) return;
  const std::u16string radius = platform::utf8ToUtf16(RadiusText(Fn::Distance(c, a)));
  const zorv::TZorvFontEx& font = LabelFont();
  graphics.drawLine(GetDefaultLocusPen(), c, a);
  graphics.drawLine(GetDefaultLocusPen(), c, b);
  {
    gp::GraphicsStateGuard state(graphics);
    gp::Matrix turn;
    turn.rotateAt(AngleFrom(c, b), c);
    graphics.multiplyTransform(turn);
    DrawLabel(graphics, radius, font, c, true);
  }
  if (Fn::SamePoint(a, b, 0)) return;
  const float start = AngleFrom(c, a);
  if (sweep != 0)
    graphics.fillPie(font.Brush()->GetGPBrush(),
                     {c.X - kSweepMarkRadius, c.Y - kSweepMarkRadius, 2 * kSweepMarkRadius, 2 * kSweepMarkRadius},
                     start, sweep);
  gp::GraphicsStateGuard state(graphics);
  gp::Matrix turn;
  turn.rotateAt(start + sweep / 2, c);
  graphics.multiplyTransform(turn);
  DrawLabel(graphics, platform::utf8ToUtf16(SweepText(std::fabs(sweep))), font, {c.X + kSweepMarkRadius, c.Y},
            false);
}

gp::RectF TCompassesMeta::CompassLabelsBounds(gp::PointF c, gp::PointF a, gp::PointF b, float sweep) {
  // The labels turn round C: the radius text from C, the sweep mark and its text from the
  // mark's radius out; the lines from C to A and B.
  const gp::SizeF radius = LabelSize(RadiusText(Fn::Distance(c, a)));
  const gp::SizeF swept = LabelSize(SweepText(std::fabs(sweep)));
  const float reach = std::max(std::hypot(radius.Width, radius.Height),
                               std::hypot(kSweepMarkRadius + swept.Width, swept.Height / 2)) + 2;
  const gp::PointF lines[] = {c, a, b};
  return UniteRects(GrowRect({c.X, c.Y, 0, 0}, reach),
                    GrowRect(Fn::PointsBounds(lines), GetDefaultLocusPen().width() / 2 + 1));
}

void TCompassesMeta::DrawCreatingCompass(gp::Graphics& graphics, const zorv::TZorvPointFList& points,
                                         const gp::Pen& pen, bool closed, const TMouseRecord& mouse) {
  if (points.Count() == 0) return;
  const gp::PointF c = points.GetPointAt(0);
  if (points.Count() < 3) {
    const gp::PointF at = MousePoint(mouse);
    DrawCompassesTool(graphics, c, at);
    DrawCompassLabels(graphics, c, at, at, 0);
    return;
  }
  DrawArcShape(graphics, points, closed, nullptr, pen);
  DrawCompassesTool(graphics, c, points.LastPoint());
  DrawCompassLabels(graphics, c, points.GetPointAt(1), points.LastPoint(), SweptAngle(points));
}

void TCompassesMeta::DrawCreatingArc(gp::Graphics& graphics, const zorv::TZorvPointFList& points, const gp::Pen& pen,
                                     const TMouseRecord& mouse) {
  DrawCreatingCompass(graphics, points, pen, false, mouse);
}

void TCompassesMeta::DrawCreatingPie(gp::Graphics& graphics, const zorv::TZorvPointFList& points, const gp::Pen& pen,
                                     const TMouseRecord& mouse) {
  DrawCreatingCompass(graphics, points, pen, true, mouse);
}

// --- TPieMeta

void TPieMeta::DrawScaleValue(gp::Graphics& graphics) {
  TCompassesMeta::DrawScaleValue(graphics);
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 3) return;
  DrawCompassLabels(graphics, points.GetPointAt(0), points.GetPointAt(1), points.LastPoint(), SweptAngle(points));
}

std::optional<gp::RectF> TPieMeta::ScaleValueBounds() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 3) return gp::RectF{};
  return CompassLabelsBounds(points.GetPointAt(0), points.GetPointAt(1), points.LastPoint(), SweptAngle(points));
}

// --- TArcMeta

void TArcMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) { TBasePenPathMeta::Draw(graphics, flags); }

void TArcMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBasePenPathMeta::GetHitRegion(region, includeFill);
}

void TArcMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TCompassesMeta::AssignDesignData(designData, points);
  if (designData.CurrentPenData)
    if (const TBoardPenEx* pen = designData.CurrentPenData->GetPen()) PenEx()->Assign(pen);
}

void RegisterCompassesMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TPieMeta::MetaClassInfo());
  list.Register(TArcMeta::MetaClassInfo());
}

}  // namespace boardctrl
