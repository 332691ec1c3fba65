#include "boardctrl/model/eraser_metas.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/gdip_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/path_metas.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/pen.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Kept to the end of the process: GDI+ may be shut down before static objects go.
const gp::Pen* dashedPen(gp::ARGB color) {
  auto* pen = new gp::Pen(color, 1.0f);
  pen->setDashStyle(gp::DashStyleDash);
  return pen;
}

// The black outline, then the white one a pixel right and down.
void drawDashedPolygon(gp::Graphics& graphics, const std::vector<gp::PointF>& points) {
  graphics.drawPolygon(EraserDashBlackPen(), points);
  std::vector<gp::PointF> moved = points;
  for (gp::PointF& p : moved) p = {p.X + 1, p.Y + 1};
  graphics.drawPolygon(EraserDashWhitePen(), moved);
}

// The dashed outlines are a pixel wide, the white one a pixel right of and below the black.
constexpr float kDashReach = 2;

// The points' bounds grown by `reach`; nothing drawn without points.
std::optional<gp::RectF> previewBounds(const TShapePointList& points, float reach) {
  if (points.Count() == 0) return gp::RectF{};
  return GrowRect(points.GetBounds(-1), reach);
}

}  // namespace

const gp::Pen& EraserDashBlackPen() {
  static const gp::Pen* pen = dashedPen(0xFF000000);
  return *pen;
}

const gp::Pen& EraserDashWhitePen() {
  static const gp::Pen* pen = dashedPen(0xFFFFFFFF);
  return *pen;
}

// --- Pen erasers

ZORV_PUBLISHED(TBasePenEraserMeta)
BOARD_META_BASE_CLASS(TBasePenEraserMeta, TPenEraserMetaClass)
ZORV_PUBLISHED(TSmallPenEraserMeta)
BOARD_META_CLASS(TSmallPenEraserMeta, TPenEraserMetaClass)
ZORV_PUBLISHED(TLargePenEraserMeta)
BOARD_META_CLASS(TLargePenEraserMeta, TPenEraserMetaClass)

void TBasePenEraserMeta::Draw(gp::Graphics& /*graphics*/, std::uint32_t /*flags*/) {}

void TBasePenEraserMeta::SetBackColor(gp::ARGB color) { PenEx()->Brush()->SetMainColor(color); }

void TBasePenEraserMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TFreedomLineMeta::AssignDesignData(designData, points);
  PenEx()->Assign(designData.Formats()->EraserPen());
}

gp::RectF TBasePenEraserMeta::StrokeBounds(const zorv::TZorvPointFList& points, const gp::Pen& pen) {
  gp::Path path;
  AddPolyline(points, path);
  if (path.pointCount() == 0) return {0, 0, 0, 0};
  // Linear in the points: uniting a long eraser stroke's widened outline (it crosses itself
  // at every pass) took seconds to minutes at its release.
  return path.widenedBounds(pen, nullptr, 0.25f);
}

gp::RectF TBasePenEraserMeta::WidenedBounds() const { return StrokeBounds(*PaintPoints(), PenEx()->GetGPPen()); }

std::optional<gp::RectF> TBasePenEraserMeta::DrawnBounds() const {
  if (PaintPoints()->Count() < 2) return std::nullopt;
  // The erased area is its points widened by its width with round ends (a unit more for the
  // antialiased edges of the clip).
  const float grow = PenEx()->GetWidth() / 2 + 1;
  if (!(grow >= 1) || !std::isfinite(grow)) return std::nullopt;
  const gp::RectF points = PaintPoints()->GetBounds(-1);
  return gp::RectF{points.X - grow, points.Y - grow, points.Width + 2 * grow, points.Height + 2 * grow};
}

// --- The object eraser

ZORV_PUBLISHED(TObjectEraserMeta)
BOARD_META_CLASS(TObjectEraserMeta, TObjectEraserMetaClass)

void TObjectEraserMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                          const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  if (points.Count() == 0) return;
  const gp::PointF first = points.FirstPoint(), last = points.LastPoint();
  graphics.drawLine(EraserDashBlackPen(), first, last);
  graphics.drawLine(EraserDashWhitePen(), {first.X + 1, first.Y + 1}, {last.X + 1, last.Y + 1});
}

std::optional<gp::RectF> TObjectEraserMetaClass::CreatingBounds(const TShapePointList& points, const gp::Pen& /*pen*/,
                                                                const TMouseRecord& /*mouse*/) const {
  return previewBounds(points, kDashReach);
}

// --- The rectangle eraser

ZORV_PUBLISHED(TRectangleEraserMeta)
BOARD_META_CLASS(TRectangleEraserMeta, TRectangleEraserMetaClass)

void TRectangleEraserMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                             const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  if (points.Count() < 2) return;
  const gp::RectF box = points.GetBounds(1);
  graphics.drawRectangle(EraserDashBlackPen(), box);
  graphics.drawRectangle(EraserDashWhitePen(), {box.X + 1, box.Y + 1, box.Width, box.Height});
}

std::optional<gp::RectF> TRectangleEraserMetaClass::CreatingBounds(const TShapePointList& points,
                                                                   const gp::Pen& /*pen*/,
                                                                   const TMouseRecord& /*mouse*/) const {
  return previewBounds(points, kDashReach);
}

void TRectangleEraserMeta::Draw(gp::Graphics& /*graphics*/, std::uint32_t /*flags*/) {}

// --- The polygon eraser

ZORV_PUBLISHED(TPolygonEraserMeta)
BOARD_META_CLASS(TPolygonEraserMeta, TPolygonEraserMetaClass)

void TPolygonEraserMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                           const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  if (points.Count() < 2) return;
  drawDashedPolygon(graphics, points.GetPointArray());
}

std::optional<gp::RectF> TPolygonEraserMetaClass::CreatingBounds(const TShapePointList& points, const gp::Pen& pen,
                                                                 const TMouseRecord& /*mouse*/) const {
  const std::optional<float> reach = PenOutlineReach(pen);
  if (!reach) return std::nullopt;
  return previewBounds(points, std::max(*reach, kDashReach));
}

void TPolygonEraserMeta::Draw(gp::Graphics& /*graphics*/, std::uint32_t /*flags*/) {}

std::optional<gp::RectF> TPolygonEraserMeta::DrawnBounds() const {
  if (PaintPoints()->Count() < 3) return gp::RectF{};
  // A pixel row for the erased area's rows, another for the clip's smoothed edge.
  constexpr float kGrow = 2;
  const gp::RectF outline = PaintPoints()->GetBounds(-1);
  if (!std::isfinite(outline.X) || !std::isfinite(outline.Y) || !std::isfinite(outline.Width) ||
      !std::isfinite(outline.Height))
    return std::nullopt;
  return GrowRect(outline, kGrow);
}

void TPolygonEraserMeta::SetBackColor(gp::ARGB color) { PenEx()->Brush()->SetMainColor(color); }

void RegisterEraserMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TSmallPenEraserMeta::MetaClassInfo());
  list.Register(TLargePenEraserMeta::MetaClassInfo());
  list.Register(TObjectEraserMeta::MetaClassInfo());
  list.Register(TRectangleEraserMeta::MetaClassInfo());
  list.Register(TPolygonEraserMeta::MetaClassInfo());
}

}  // namespace boardctrl
