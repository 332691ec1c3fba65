#include "boardctrl/model/path_metas.h"

#include "base/gdip_enum_info.h"
#include "base/gdip_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/locus_pens.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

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
  MoveLastCreationPoint(mouse, points, (mouse.Shift & ssShift) || CurrentDesignData().Formats()->PressShift);
}

void TBaseRectMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                      const gp::Brush& /*brush*/) const {
  if (points.Count() == 0) return;
  graphics.drawRectangle(GetDefaultLocusPen(), points.GetBounds(-1));
}

// --- TBasePathMeta

ZORV_PUBLISHED(TBasePathMeta)
BOARD_META_BASE_CLASS(TBasePathMeta, TBasePathMetaClass)

void TBasePathMetaClass::BuildPath(const zorv::TZorvPointFList& /*points*/, gp::Path& /*path*/) const {
  ZORV_ASSERT(false, "a path meta class without BuildPath");
}

void TBasePathMetaClass::MakePaintPoints(const TShapePointList& /*creationPoints*/,
                                         TShapePointList& /*paintPoints*/) const {
  ZORV_ASSERT(false, "a path meta class without MakePaintPoints");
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

void TBasePathMeta::AssignDesignData(TRuvoDesignData& designData) {
  TShapePointList paint;
  PathClass().MakePaintPoints(*designData.CreationPoints(), paint);
  designData.CreationPoints()->Assign(&paint);
  TBaseMeta::AssignDesignData(designData);
}

// --- TBaseBrushPathMeta

ZORV_PUBLISHED(TBaseBrushPathMeta, prop("BrushEx", &Self::BrushEx))
BOARD_META_BASE_CLASS(TBaseBrushPathMeta, TBaseBrushPathMetaClass)

void TBaseBrushPathMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                           const gp::Brush& brush) const {
  TShapePointList paint;
  MakePaintPoints(points, paint);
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

void TBaseBrushPathMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBasePathMeta::GetHitRegion(region, includeFill);
  if (fillRegionStale_) {
    fillRegionStale_ = false;
    fillRegion_ = gp::Region(*GetPath());
  }
  region.unite(fillRegion_);
}

void TBaseBrushPathMeta::AssignDesignData(TRuvoDesignData& designData) {
  TBasePathMeta::AssignDesignData(designData);
  brushEx_->Assign(designData.Formats()->BrushEx());
}

// --- TBasePenPathMeta

ZORV_PUBLISHED(TBasePenPathMeta, prop("PenEx", &Self::PenEx))
BOARD_META_BASE_CLASS(TBasePenPathMeta, TBasePenPathMetaClass)

void TBasePenPathMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                         const gp::Brush& /*brush*/) const {
  if (points.Count() == 0) return;
  TShapePointList paint;
  MakePaintPoints(points, paint);
  gp::Path path;
  BuildPath(paint, path);
  graphics.drawPath(pen, path);
}

TBasePenPathMeta::TBasePenPathMeta(TContainer* owner)
    : TBasePathMeta(owner), penEx_(std::make_unique<zorv::TZorvPenEx>()) {}

gp::RectF TBasePenPathMeta::CalcShape() {
  const gp::RectF bounds = TBasePathMeta::CalcShape();
  penRegionStale_ = true;
  return bounds;
}

const gp::Region& TBasePenPathMeta::PenRegion() const {
  if (!penRegionStale_) return penRegion_;
  // Marked built first: a widening that GDI+ refuses leaves the region empty.
  penRegionStale_ = false;
  penRegion_.makeEmpty();
  if (GetPath()->pointCount() > 0) {
    gp::Path widened = *GetPath();
    const float extra = HitPenExtraWidth();
    if (penEx_->GetDashStyle() != gp::DashStyleSolid || extra != 0) {
      // A dashed line is hit along its whole length, gaps included.
      gp::Pen hitPen = penEx_->GetGPPen();
      hitPen.setDashStyle(gp::DashStyleSolid);
      hitPen.setWidth(hitPen.width() + extra);
      widened.widen(hitPen, nullptr, 0.25f);
    } else {
      widened.widen(penEx_->GetGPPen(), nullptr, 0.25f);
    }
    penRegion_ = gp::Region(widened);
  }
  return penRegion_;
}

void TBasePenPathMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBasePathMeta::Draw(graphics, flags);
  graphics.drawPath(penEx_->GetGPPen(), CachedPath());
}

void TBasePenPathMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBasePathMeta::GetHitRegion(region, includeFill);
  region.unite(PenRegion());
}

void TBasePenPathMeta::AssignDesignData(TRuvoDesignData& designData) {
  TBasePathMeta::AssignDesignData(designData);
  if (designData.CurrentPenData)
    if (const annotation::TBoardPenEx* pen = designData.CurrentPenData->GetPen()) penEx_->Assign(pen);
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

void TBaseShapePathMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBasePenPathMeta::GetHitRegion(region, includeFill);
  if (!includeFill && brushEx_->GetBrushType() == zorv::BrushTypeNone) return;
  if (fillRegionStale_) {
    fillRegionStale_ = false;
    fillRegion_ = gp::Region(*GetPath());
  }
  region.unite(fillRegion_);
}

void TBaseShapePathMeta::AssignDesignData(TRuvoDesignData& designData) {
  TBasePenPathMeta::AssignDesignData(designData);
  brushEx_->Assign(designData.Formats()->BrushEx());
  PenEx()->SetStartCap(gp::LineCapRound);
  PenEx()->SetEndCap(gp::LineCapRound);
}

}  // namespace boardctrl
