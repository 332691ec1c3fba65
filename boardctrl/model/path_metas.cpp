#include "boardctrl/model/path_metas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "base/gdip_enum_info.h"
#include "base/gdip_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/locus_pens.h"
#include "boardctrl/model/pen_states.h"
#include "platform/assert.h"
#include "platform/gdiplus/custom_line_cap.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {
// Curves are flattened this finely for the pen region.
constexpr float kHitFlatness = 0.25f;
}  // namespace

// --- TBaseRectMeta

ZORV_PUBLISHED(TBaseRectMeta)
BOARD_META_BASE_CLASS(TBaseRectMeta, TBaseRectMetaClass)

void MoveLastCreationPoint(const TMouseRecord& mouse, TShapePointList& points, bool square) {
  if (points.Count() == 0) return;
  points.SetLastPoint({static_cast<float>(mouse.X), static_cast<float>(mouse.Y)});
  if (!square || points.Count() < 2) return;
  const zorv::TZorvPointF* prior = points.GetItems(points.Count() - 2);
  points.SetLastPoint(prior->SnapSquare(points.LastPoint()));
}

void TBaseRectMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  MoveLastCreationPoint(mouse, points, (mouse.Shift & ssShift) || TPenStates::DesignOf(mouse).Formats()->PressShift);
}

void TBaseRectMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                      const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  if (points.Count() == 0) return;
  graphics.drawRectangle(GetDefaultLocusPen(), points.GetBounds(-1));
}

gp::RectF GrowRect(const gp::RectF& r, float by) { return {r.X - by, r.Y - by, r.Width + 2 * by, r.Height + 2 * by}; }

gp::RectF UniteRects(const gp::RectF& a, const gp::RectF& b) {
  if (a.Width <= 0 && a.Height <= 0) return b;
  if (b.Width <= 0 && b.Height <= 0) return a;
  const float left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
  return {left, top, std::max(a.X + a.Width, b.X + b.Width) - left, std::max(a.Y + a.Height, b.Y + b.Height) - top};
}

gp::RectF TurnedLabelBounds(const gp::RectF& box, float degrees, gp::PointF about) {
  std::array<gp::PointF, 4> corners{gp::PointF{box.X, box.Y}, gp::PointF{box.X + box.Width, box.Y},
                                    gp::PointF{box.X + box.Width, box.Y + box.Height}, gp::PointF{box.X, box.Y + box.Height}};
  gp::Matrix turn;
  turn.rotateAt(degrees, about);
  turn.transformPoints(corners);
  return GrowRect(zorv::TZorvGDIPfn::PointsBounds(corners), 2);
}

std::optional<gp::RectF> TBaseRectMetaClass::CreatingBounds(const TShapePointList& points, const gp::Pen& /*pen*/,
                                                            const TMouseRecord& /*mouse*/) const {
  if (points.Count() == 0) return gp::RectF{};
  return GrowRect(points.GetBounds(-1), GetDefaultLocusPen().width() / 2 + 1);
}

// --- TBasePathMeta

ZORV_PUBLISHED(TBasePathMeta)
BOARD_META_BASE_CLASS(TBasePathMeta, TBasePathMetaClass)

void TBasePathMetaClass::BuildPath(const zorv::TZorvPointFList& /*points*/, gp::Path& /*path*/) const {
  ZORV_ASSERT(false, "a path meta class without BuildPath");
}

void TBasePathMetaClass::MakePaintPoints(const TShapePointList& /*creationPoints*/,
                                         TShapePointList& /*paintPoints*/, const TRuvoDesignData& design) const {
  ZORV_ASSERT(false, "a path meta class without MakePaintPoints");
}

void TBasePathMetaClass::TakePaintPoints(TShapePointList& creationPoints, TShapePointList& paintPoints,
                                         const TRuvoDesignData& design) const {
  MakePaintPoints(creationPoints, paintPoints, design);
}

const TBasePathMetaClass& TBasePathMeta::PathClass() const {
  // Every class of the path branch declares a descriptor derived from TBasePathMetaClass.
  return static_cast<const TBasePathMetaClass&>(MetaClass());
}

void TBasePathMeta::RebuildPath() {
  path_.reset();
  PathClass().BuildPath(*PaintPoints(), path_);
}

gp::RectF TBasePathMeta::CalcShape() {
  RebuildPath();
  return zorv::TZorvGDIPfn::PathBounds(path_);
}

void TBasePathMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseMeta::Draw(graphics, flags);
  if (GetShowScaleValue()) DrawScaleValue(graphics);
}

void TBasePathMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  // The points are the meta's to take: no copy of a long stroke is made for it.
  TShapePointList paint;
  PathClass().TakePaintPoints(points, paint, designData);
  PaintPoints()->TakePoints(paint);
}

// --- TBaseBrushPathMeta

ZORV_PUBLISHED(TBaseBrushPathMeta, prop("BrushEx", &Self::BrushEx))
BOARD_META_BASE_CLASS(TBaseBrushPathMeta, TBaseBrushPathMetaClass)

void TBaseBrushPathMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                           const gp::Brush& brush, const TRuvoDesignData& design) const {
  TShapePointList paint;
  MakePaintPoints(points, paint, design);
  gp::Path path;
  BuildPath(paint, path);
  graphics.fillPath(brush, path);
}

TBaseBrushPathMeta::TBaseBrushPathMeta(TContainer* owner)
    : TBasePathMeta(owner), brushEx_(std::make_unique<zorv::TZorvBrushEx>()) {
  brushEx_->SetBrushType(zorv::BrushTypeNone);
}

gp::RectF TBaseBrushPathMeta::CalcShape() {
  const gp::RectF bounds = TBasePathMeta::CalcShape();
  fillRegionStale_ = true;
  return bounds;
}

// The area is painted through a clip of the path: libgdiplus fills a path half a pixel right
// and down and strokes a pixel-wide line around it, so a plain fill covers a pixel column and
// row more than its outline on the right and bottom, on top of the ink a flood fill ends at.
void TBaseBrushPathMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  const gp::Path& path = CachedPath();
  if (brushEx_->GetBrushType() != zorv::BrushTypeNone && path.pointCount() > 0) {
    const gp::GraphicsStateGuard clip(graphics);
    graphics.setClip(path, gp::CombineModeIntersect);
    const gp::RectF bounds = path.bounds();
    graphics.fillRectangle(brushEx_->GetGPBrush(), {bounds.X - 1, bounds.Y - 1, bounds.Width + 2, bounds.Height + 2});
  }
  TBasePathMeta::Draw(graphics, flags);
}

std::optional<gp::RectF> TBaseBrushPathMeta::DrawnBounds() const {
  // (Draw fills a pixel past the path's bounds, within its clip.)
  constexpr float kFillReach = 2;
  const gp::Path& path = *GetPath();
  const gp::RectF fill = path.pointCount() == 0 ? gp::RectF{} : GrowRect(path.bounds(), kFillReach);
  if (!GetShowScaleValue()) return fill;
  const std::optional<gp::RectF> labels = ScaleValueBounds();
  if (!labels) return std::nullopt;
  return UniteRects(fill, *labels);
}

void TBaseBrushPathMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBasePathMeta::GetHitRegion(region, includeFill);
  if (fillRegionStale_) {
    fillRegionStale_ = false;
    fillRegion_ = gp::Region(*GetPath());
  }
  region.unite(fillRegion_);
}

void TBaseBrushPathMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBasePathMeta::AssignDesignData(designData, points);
  brushEx_->Assign(designData.Formats()->BrushEx());
}

// --- TBasePenPathMeta

ZORV_PUBLISHED(TBasePenPathMeta, prop("PenEx", &Self::PenEx))
BOARD_META_BASE_CLASS(TBasePenPathMeta, TBasePenPathMetaClass)

void TBasePenPathMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                         const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  if (points.Count() == 0) return;
  TShapePointList paint;
  MakePaintPoints(points, paint, design);
  gp::Path path;
  BuildPath(paint, path);
  graphics.drawPath(pen, path);
}

TBasePenPathMeta::TBasePenPathMeta(TContainer* owner)
    : TBasePathMeta(owner), penEx_(std::make_unique<zorv::TZorvPenEx>()) {}

gp::RectF TBasePenPathMeta::CalcShape() {
  const gp::RectF bounds = TBasePathMeta::CalcShape();
  penRegionStale_ = true;
  figuresStale_ = true;
  return bounds;
}

gp::Pen TBasePenPathMeta::hitPen() const {
  gp::Pen pen = penEx_->GetGPPen();
  const float extra = HitPenExtraWidth();
  if (penEx_->GetDashStyle() != gp::DashStyleSolid || extra != 0) {
    // A dashed line is hit along its whole length, gaps included.
    pen.setDashStyle(gp::DashStyleSolid);
    pen.setWidth(pen.width() + extra);
  }
  return pen;
}

std::optional<float> TBasePenPathMeta::hitPenReach() const {
  const gp::Pen& pen = penEx_->GetGPPen();
  const float extra = HitPenExtraWidth();
  const bool widened = penEx_->GetDashStyle() != gp::DashStyleSolid || extra != 0;
  return PenOutlineReach(pen, widened ? pen.width() + extra : pen.width());
}

const gp::Region& TBasePenPathMeta::PenRegion() const {
  if (!penRegionStale_) return penRegion_;
  // Marked built first: a widening that GDI+ refuses leaves the region empty.
  penRegionStale_ = false;
  penRegion_.makeEmpty();
  if (GetPath()->pointCount() > 0) {
    gp::Path widened = *GetPath();
    widened.widen(hitPen(), nullptr, kHitFlatness);
    penRegion_ = gp::Region(widened);
  }
  return penRegion_;
}

const std::vector<gp::PathFigure>& TBasePenPathMeta::flatFigures() const {
  if (!figuresStale_) return figures_;
  figuresStale_ = false;
  figures_.clear();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  figuresBox_ = {kInf, kInf, -kInf, -kInf};
  if (GetPath()->pointCount() == 0) return figures_;
  figures_ = GetPath()->flattenedFigures(nullptr, kHitFlatness);
  for (const gp::PathFigure& figure : figures_)
    for (const gp::PointF p : figure.points) {
      if (p.X < figuresBox_.left) figuresBox_.left = p.X;
      if (p.X > figuresBox_.right) figuresBox_.right = p.X;
      if (p.Y < figuresBox_.top) figuresBox_.top = p.Y;
      if (p.Y > figuresBox_.bottom) figuresBox_.bottom = p.Y;
    }
  return figures_;
}

// Half the width beside the path, up to the miter limit's worth of half widths at a miter
// join, and the anchors' width times the square root of two past an end (a pixel more for
// rounding).
std::optional<float> PenOutlineReach(const gp::Pen& pen) { return PenOutlineReach(pen, pen.width()); }

gp::Pen RoundCapped(const gp::Pen& pen) {
  gp::Pen copy = pen;
  copy.setStartCap(gp::LineCapRound);
  copy.setEndCap(gp::LineCapRound);
  return copy;
}

std::optional<float> PenOutlineReach(const gp::Pen& pen, float penWidth) {
  if (pen.startCap() == gp::LineCapCustom || pen.endCap() == gp::LineCapCustom) return std::nullopt;
  const float width = penWidth > 0 ? penWidth : 1;  // as the widening takes it
  const bool miter = pen.lineJoin() == gp::LineJoinMiter || pen.lineJoin() == gp::LineJoinMiterClipped;
  const float joins = miter ? width / 2 * (std::max(pen.miterLimit(), 1.0f) + 1) : width / 2;
  const float reach = std::max(joins, width * 1.5f) + 1;
  if (!std::isfinite(reach)) return std::nullopt;
  return reach;
}

namespace {

// A custom cap's reach from the line's end: its paths' farthest corner in pen widths, and the
// cap's own stroke (half the width, out to the miter limit of 10 the graphics strokes caps with).
float customCapReach(const gp::CustomLineCap& cap, float width) {
  constexpr float kCapMiterLimit = 10;
  float far = 0;
  for (const std::optional<gp::Path>* path : {&cap.fillPath(), &cap.strokePath()}) {
    if (!*path || (*path)->pointCount() == 0) continue;
    const gp::RectF b = (*path)->bounds();
    far = std::max(far, std::hypot(std::max(std::fabs(b.X), std::fabs(b.X + b.Width)),
                                   std::max(std::fabs(b.Y), std::fabs(b.Y + b.Height))));
  }
  return width * far + width / 2 * kCapMiterLimit;
}

}  // namespace

std::optional<float> PenDrawnReach(const gp::Pen& pen) {
  const bool customStart = pen.startCap() == gp::LineCapCustom && pen.customStartCap();
  const bool customEnd = pen.endCap() == gp::LineCapCustom && pen.customEndCap();
  if (!customStart && !customEnd) return PenOutlineReach(pen);
  gp::Pen plain = pen;
  plain.setStartCap(gp::LineCapFlat);
  plain.setEndCap(gp::LineCapFlat);
  std::optional<float> reach = PenOutlineReach(plain);
  if (!reach) return std::nullopt;
  const float width = pen.width() > 0 ? pen.width() : 1;  // as the stroking takes it
  if (customStart) reach = std::max(*reach, customCapReach(*pen.customStartCap(), width) + 1);
  if (customEnd) reach = std::max(*reach, customCapReach(*pen.customEndCap(), width) + 1);
  if (!std::isfinite(*reach)) return std::nullopt;
  return reach;
}

namespace {

bool boxesMeet(gp::PointF a, gp::PointF b, const gp::RectF& area, float grow) {
  return std::max(a.X, b.X) + grow >= area.X && std::min(a.X, b.X) - grow <= area.X + area.Width &&
         std::max(a.Y, b.Y) + grow >= area.Y && std::min(a.Y, b.Y) - grow <= area.Y + area.Height;
}

bool finite(gp::PointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

// The squared distance from (x, y) to the segment from a to b.
double squaredToSegment(double x, double y, gp::PointF a, gp::PointF b) {
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / length2, 0.0, 1.0) : 0.0;
  const double ex = a.X + t * dx - x, ey = a.Y + t * dy - y;
  return ex * ex + ey * ey;
}

// The squared distance from the segment from a to b to the rectangle `r` (none when they meet).
double squaredSegmentToRect(gp::PointF a, gp::PointF b, const gp::RectF& r) {
  const double x0 = r.X, y0 = r.Y, x1 = double(r.X) + r.Width, y1 = double(r.Y) + r.Height;
  // The segment clipped to the rectangle: whether anything of it is left.
  const double dx = double(b.X) - a.X, dy = double(b.Y) - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - x0, x1 - a.X, a.Y - y0, y1 - a.Y};
  double t0 = 0, t1 = 1;
  bool meet = true;
  for (int k = 0; k < 4 && meet; ++k) {
    if (p[k] == 0) {
      meet = q[k] >= 0;
    } else if (p[k] < 0) {
      t0 = std::max(t0, q[k] / p[k]);
    } else {
      t1 = std::min(t1, q[k] / p[k]);
    }
    meet = meet && t0 <= t1;
  }
  if (meet) return 0;
  // Apart, two convex shapes are nearest at a corner of one of them.
  const auto toRect = [&](gp::PointF v) {
    const double ex = std::max({x0 - v.X, 0.0, v.X - x1}), ey = std::max({y0 - v.Y, 0.0, v.Y - y1});
    return ex * ex + ey * ey;
  };
  return std::min({toRect(a), toRect(b), squaredToSegment(x0, y0, a, b), squaredToSegment(x1, y0, a, b),
                   squaredToSegment(x0, y1, a, b), squaredToSegment(x1, y1, a, b)});
}

}  // namespace

std::optional<gp::RectF> TBasePenPathMetaClass::CreatingBounds(const TShapePointList& points, const gp::Pen& pen,
                                                               const TMouseRecord& mouse) const {
  if (points.Count() == 0) return gp::RectF{};
  const TRuvoDesignData& design = TPenStates::DesignOf(mouse);
  if (design.Formats()->ShowRuler) return std::nullopt;
  const std::optional<float> reach = PenDrawnReach(pen);
  if (!reach) return std::nullopt;
  TShapePointList paint;
  MakePaintPoints(points, paint, design);
  gp::Path path;
  BuildPath(paint, path);
  if (path.pointCount() == 0) return gp::RectF{};
  return GrowRect(path.bounds(), *reach);
}

std::optional<gp::Region> TBasePenPathMeta::PenRegionNear(const gp::RectF& area) const {
  const std::optional<float> reach = hitPenReach();
  if (!reach) return std::nullopt;
  // Runs of consecutive segments whose boxes come within the reach of the area. Where a run
  // is cut, the path lies farther than the reach from the area, so neither the cut's end nor
  // the join it replaces can reach into the area: within it the runs' outline is the path's.
  // Nothing within the reach of the area: no segment is either (a hover elsewhere on the page
  // costs no walk over the stroke).
  const std::vector<gp::PathFigure>& figures = flatFigures();
  const TFlatBox& box = figuresBox_;
  if (!boxesMeet({box.left, box.top}, {box.right, box.bottom}, area, *reach)) return gp::Region::empty();
  gp::Path near;
  for (const gp::PathFigure& figure : figures) {
    const std::vector<gp::PointF>& points = figure.points;
    const std::size_t n = points.size();
    if (n == 1 && boxesMeet(points[0], points[0], area, *reach)) {
      // A figure whose points all coincide (a dot): the widening takes it as it is.
      near.startFigure();
      near.addLines(std::vector<gp::PointF>{points[0], points[0]});
    }
    if (n < 2) continue;
    const std::size_t segments = figure.closed ? n : n - 1;
    std::vector<bool> taken(segments);
    std::size_t count = 0;
    segmentsLookedAt_ += segments;
    for (std::size_t i = 0; i < segments; ++i) {
      taken[i] = boxesMeet(points[i], points[(i + 1) % n], area, *reach);
      count += taken[i] ? 1 : 0;
    }
    if (count == 0) continue;
    if (count == segments) {
      near.startFigure();
      near.addLines(points);
      if (figure.closed) near.closeFigure();
      continue;
    }
    // A closed figure's runs start after a segment left out, so none wraps round its start.
    std::size_t first = 0;
    if (figure.closed)
      while (taken[first]) ++first;
    std::vector<gp::PointF> run;
    for (std::size_t k = 0; k < segments; ++k) {
      const std::size_t i = (first + k) % segments;
      if (taken[i]) {
        if (run.empty()) run.push_back(points[i]);
        run.push_back(points[(i + 1) % n]);
      }
      if ((!taken[i] || k + 1 == segments) && run.size() >= 2) {
        near.startFigure();
        near.addLines(run);
        run.clear();
      }
    }
  }
  if (near.pointCount() == 0) return gp::Region::empty();
  near.widen(hitPen(), nullptr, kHitFlatness);
  return gp::Region(near);
}

std::optional<bool> TBasePenPathMeta::PenRegionMeetsClearly(const gp::RectF& area) const {
  const gp::Pen& pen = penEx_->GetGPPen();
  if (pen.startCap() != gp::LineCapRound || pen.endCap() != gp::LineCapRound || pen.lineJoin() != gp::LineJoinRound)
    return std::nullopt;
  if (!(area.Width > 0 && area.Height > 0) || !finite({area.X, area.Y}) || !finite({area.Width, area.Height}))
    return std::nullopt;
  const float extra = HitPenExtraWidth();
  const bool widened = penEx_->GetDashStyle() != gp::DashStyleSolid || extra != 0;
  const float width = widened ? pen.width() + extra : pen.width();
  const std::optional<float> reach = hitPenReach();
  if (!std::isfinite(width) || width < 0 || !reach) return std::nullopt;  // the widening says
  const std::vector<gp::PathFigure>& figures = flatFigures();
  const TFlatBox& box = figuresBox_;
  if (!boxesMeet({box.left, box.top}, {box.right, box.bottom}, area, *reach)) return false;  // as PenRegionNear
  // The widening's discs lie within theirs by up to its flatness, and its grid (1/256 of a
  // pixel, met twice) moves outlines by far less than the margin.
  constexpr double kMargin = 0.125;
  const double half = (width > 0 ? width : 1.0) / 2;  // as the widening takes the width
  const double inside = half - kHitFlatness - kMargin, outside = half + kMargin;
  double nearest = std::numeric_limits<double>::infinity();
  for (const gp::PathFigure& figure : figures) {
    const std::vector<gp::PointF>& points = figure.points;
    const std::size_t n = points.size();
    if (n < 2) continue;  // a dot: the widening draws none
    const std::size_t segments = figure.closed ? n : n - 1;
    bool drawn = false;  // points the widening takes for one draw nothing either
    double figureNearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < segments; ++i) {
      const gp::PointF a = points[i], b = points[(i + 1) % n];
      if (!finite(a) || !finite(b)) return std::nullopt;
      drawn = drawn || std::hypot(double(b.X) - a.X, double(b.Y) - a.Y) >= 1e-9;
      if (boxesMeet(a, b, area, static_cast<float>(outside) + 1))
        figureNearest = std::min(figureNearest, squaredSegmentToRect(a, b, area));
    }
    if (drawn) nearest = std::min(nearest, figureNearest);
  }
  if (inside > 0 && nearest < inside * inside) return true;  // a thin pen has no clear inside
  if (nearest > outside * outside) return false;
  return std::nullopt;
}

std::optional<float> TBasePenPathMeta::flatPathReach(const gp::Pen& pen) {
  // The flattened figures stray from a curve by up to their flatness.
  const std::optional<float> reach = PenDrawnReach(pen);
  if (!reach) return std::nullopt;
  return *reach + kHitFlatness;
}

std::optional<gp::RectF> TBasePenPathMeta::PenPathDrawnBounds() const {
  const std::optional<gp::RectF> ink = PenPathInkBounds();
  if (!ink || !GetShowScaleValue()) return ink;
  const std::optional<gp::RectF> labels = ScaleValueBounds();
  if (!labels) return std::nullopt;
  return UniteRects(*ink, *labels);
}

std::optional<gp::RectF> TBasePenPathMeta::PenPathInkBounds() const {
  const std::optional<float> reach = flatPathReach(penEx_->GetGPPen());
  if (!reach) return std::nullopt;
  flatFigures();
  const TFlatBox& box = figuresBox_;
  if (!(box.left <= box.right && box.top <= box.bottom)) return gp::RectF{};  // no path: nothing drawn
  return GrowRect({box.left, box.top, box.right - box.left, box.bottom - box.top}, *reach);
}

bool TBasePenPathMeta::PenPathDrawnIn(const gp::RectF& area) const {
  if (GetShowScaleValue()) {
    // The labels lie off the path: the part shows them where it meets their box.
    const std::optional<gp::RectF> labels = ScaleValueBounds();
    if (!labels || ((labels->Width > 0 || labels->Height > 0) && zorv::TZorvGDIPfn::RectsTouch(*labels, area)))
      return true;
  }
  const std::optional<float> reach = flatPathReach(penEx_->GetGPPen());
  if (!reach) return true;
  const std::vector<gp::PathFigure>& figures = flatFigures();
  const TFlatBox& box = figuresBox_;
  if (!boxesMeet({box.left, box.top}, {box.right, box.bottom}, area, *reach)) return false;
  for (const gp::PathFigure& figure : figures) {
    const std::vector<gp::PointF>& points = figure.points;
    const std::size_t n = points.size();
    if (n == 1 && boxesMeet(points[0], points[0], area, *reach)) return true;
    const std::size_t segments = n < 2 ? 0 : figure.closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i)
      if (boxesMeet(points[i], points[(i + 1) % n], area, *reach)) return true;
  }
  return false;
}

bool TBasePenPathMeta::PathPointWithin(const gp::RectF& area) const {
  constexpr float kMargin = 0.05f;  // the widened point overlaps the area by a clear width
  const float left = area.X + kMargin, top = area.Y + kMargin;
  const float right = area.X + area.Width - kMargin, bottom = area.Y + area.Height - kMargin;
  if (!(left < right && top < bottom)) return false;
  const std::vector<gp::PathFigure>& figures = flatFigures();
  const TFlatBox& box = figuresBox_;
  if (box.right <= left || box.left >= right || box.bottom <= top || box.top >= bottom) return false;
  for (const gp::PathFigure& figure : figures)
    for (const gp::PointF p : figure.points)
      if (p.X > left && p.X < right && p.Y > top && p.Y < bottom) return true;
  return false;
}

namespace {

// The runs of consecutive segments of `path` whose boxes come within `reach` of `area`: within
// the area they draw with a solid pen what the whole path draws, as a run is cut only where the
// path lies farther than the reach from it (the cut's cap, like the join it replaces, cannot
// reach in). Nullopt when they cannot stand for the path (curves, closed figures), when
// nothing is left out, and when only axis-aligned segments are left of a path with others
// (cairo would fill them as boxes, a few levels off its polygons' antialiasing).
std::optional<gp::Path> runsNear(const gp::Path& path, const gp::RectF& area, float reach) {
  const gp::PathData data = path.data();
  const std::vector<gp::PointF>& points = data.points;
  const std::vector<std::uint8_t>& types = data.types;
  constexpr std::uint8_t kKind = 0x07, kLine = 1, kClosed = 0x80;
  for (std::size_t i = 0; i < types.size(); ++i)
    if ((types[i] & kClosed) || (i > 0 && (types[i] & kKind) != kLine && (types[i] & kKind) != 0)) return std::nullopt;
  gp::Path near;
  std::vector<gp::PointF> run;
  bool leftOut = false, slanted = false, slantedKept = false;
  const auto flush = [&] {
    if (run.size() >= 2) {
      near.startFigure();
      near.addLines(run);
    }
    run.clear();
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    const gp::PointF a = points[i - 1], b = points[i];
    const bool slant = a.X != b.X && a.Y != b.Y;
    slanted = slanted || slant;
    if ((types[i] & kKind) != kLine) {
      flush();  // a new figure starts at b
      continue;
    }
    if (!boxesMeet(a, b, area, reach)) {
      leftOut = true;
      flush();
      continue;
    }
    slantedKept = slantedKept || slant;
    if (run.empty()) run.push_back(a);
    run.push_back(b);
  }
  flush();
  if (!leftOut || slanted != slantedKept) return std::nullopt;
  return near;
}

}  // namespace

void TBasePenPathMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBasePathMeta::Draw(graphics, flags);
  const gp::Pen& pen = penEx_->GetGPPen();
  // A paint of a part (an eraser's move) strokes only the runs of a long path near it.
  std::optional<gp::Path> near;
  if (pen.dashStyle() == gp::DashStyleSolid)
    if (const std::optional<float> reach = PenOutlineReach(pen))
      near = runsNear(CachedPath(), graphics.visibleClipBounds(), *reach);
  graphics.drawPath(pen, near ? *near : CachedPath());
}

void TBasePenPathMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBasePathMeta::GetHitRegion(region, includeFill);
  region.unite(PenRegion());
}

void TBasePenPathMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBasePathMeta::AssignDesignData(designData, points);
  if (designData.CurrentPenData)
    if (const TBoardPenEx* pen = designData.CurrentPenData->GetPen()) penEx_->Assign(pen);
}

// --- TBaseShapePathMeta

ZORV_PUBLISHED(TBaseShapePathMeta, prop("BrushEx", &Self::BrushEx))
BOARD_META_BASE_CLASS(TBaseShapePathMeta, TBasePenPathMetaClass)

TBaseShapePathMeta::TBaseShapePathMeta(TContainer* owner)
    : TBasePenPathMeta(owner), brushEx_(std::make_unique<zorv::TZorvBrushEx>()) {
  brushEx_->SetBrushType(zorv::BrushTypeNone);
}

gp::RectF TBaseShapePathMeta::CalcShape() {
  const gp::RectF bounds = TBasePenPathMeta::CalcShape();
  fillRegionStale_ = true;
  return bounds;
}

void TBaseShapePathMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  // A brush of kind none builds a transparent brush.
  graphics.fillPath(brushEx_->GetGPBrush(), CachedPath());
  TBasePenPathMeta::Draw(graphics, flags);
}

std::optional<gp::RectF> TBaseShapePathMeta::DrawnBounds() const {
  // A side drawn 2 pixels wider reaches 1.5 x 2 pixels farther (PenOutlineReach).
  constexpr float kMarkReach = 3;
  const std::optional<gp::RectF> drawn = PenPathDrawnBounds();
  if (!drawn || (drawn->Width <= 0 && drawn->Height <= 0)) return drawn;
  return GrowRect(*drawn, kMarkReach);
}

void TBaseShapePathMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBasePenPathMeta::GetHitRegion(region, includeFill);
  if (!includeFill && brushEx_->GetBrushType() == zorv::BrushTypeNone) return;
  if (fillRegionStale_) {
    fillRegionStale_ = false;
    fillRegion_ = gp::Region(*GetPath());
  }
  region.unite(fillRegion_);
}

void TBaseShapePathMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBasePenPathMeta::AssignDesignData(designData, points);
  brushEx_->Assign(designData.Formats()->BrushEx());
  PenEx()->SetStartCap(gp::LineCapRound);
  PenEx()->SetEndCap(gp::LineCapRound);
}

}  // namespace boardctrl
