#include "boardctrl/model/base_meta.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/model/construction_links.h"
#include "boardctrl/model/board_host.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/locus_pens.h"
#include "boardctrl/model/pen_states.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TOwnedCont, prop("GUID", &Self::GUID), prop("Mode", &Self::Mode))
ZORV_PUBLISHED(TOwnedContList)

int TOwnedContList::CountMode(TOwnedModeEnum mode) const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += GetItems(i)->Mode == mode;
  return n;
}

ZORV_PUBLISHED(TBaseMeta,
               prop("AdjustPoints", &Self::AdjustPoints),
               prop("Alpha", &Self::getAlphaProp, &Self::setAlphaProp),
               prop("AntiAlias", &Self::AntiAlias),
               prop("ExcludePoints", &Self::ExcludePoints),
               prop("OwnedConts", &Self::OwnedConts),
               prop("PaintPoints", &Self::PaintPoints),
               prop("ShowScaleValue", &Self::GetShowScaleValue, &Self::SetShowScaleValue),
               prop("EffectControlsType", &Self::EffectControlsType),
               prop("EffectControlsSpeed", &Self::EffectControlsSpeed),
               prop("SwitchEffectControls", &Self::SwitchEffectControls),
               prop("FadeIn", &Self::FadeIn),
               prop("FadeOut", &Self::FadeOut))

const TMetaClass& TBaseMeta::MetaClassInfo() {
  static const TMetaClass info(TBaseMeta::ClassInfo(), nullptr);
  return info;
}

ZORV_PUBLISHED(TInsertNoneMeta)
BOARD_META_BASE_CLASS(TInsertNoneMeta, TMetaClass)

TBoardHost* TBaseMeta::Host() const { return owner_ ? owner_->Host() : nullptr; }

TPenStates* TBaseMeta::BoardPens() const {
  TBoardHost* host = Host();
  return host ? &host->Pens() : nullptr;
}

TRuvoDesignData* TBaseMeta::BoardDesignData() const {
  TPenStates* pens = BoardPens();
  return pens ? &pens->Designs().Current() : nullptr;
}

TBaseMeta::TBaseMeta(TContainer* owner)
    : owner_(owner),
      adjustPoints_(std::make_unique<zorv::TZorvPointFList>()),
      adjustBackup_(std::make_unique<zorv::TZorvPointFList>()),
      excludePoints_(std::make_unique<TEraserPointListStack>()),
      excludeBackup_(std::make_unique<TEraserPointListStack>()),
      ownedConts_(std::make_unique<TOwnedContList>()),
      paintPoints_(std::make_unique<TShapePointList>()),
      paintBackup_(std::make_unique<TShapePointList>()) {}

TBaseMeta::~TBaseMeta() = default;

gp::RectF TBaseMeta::CalcShape() { return paintPoints_->GetBounds(-1); }

void TBaseMeta::ApplyBaseDefaultSize(TShapePointList& points, bool wide) {
  if (points.Count() < 2) return;
  const gp::PointF last = points.GetPointAt(points.Count() - 1);
  const gp::PointF prior = points.GetPointAt(points.Count() - 2);
  if (std::fabs((last.X - prior.X) * (last.Y - prior.Y)) >= 6) return;
  const gp::PointF first = points.FirstPoint();
  points.SetLastPoint({first.X + (wide ? 57.0f : 95.0f), first.Y + 57.0f});
}

void TBaseMeta::DrawScaleValue(gp::Graphics& /*graphics*/) {}

std::uint8_t TBaseMeta::GetAlpha() const {
  std::uint8_t alpha = 255;
  if (const zorv::TZorvPenEx* pen = GetPenEx()) alpha = std::min(alpha, pen->Brush()->GetAlpha());
  if (const zorv::TZorvBrushEx* brush = GetBrushEx()) alpha = std::min(alpha, brush->GetAlpha());
  return alpha;
}

void TBaseMeta::SetAlpha(std::uint8_t alpha) {
  if (zorv::TZorvPenEx* pen = GetPenEx()) pen->Brush()->SetAlpha(alpha);
  if (zorv::TZorvBrushEx* brush = GetBrushEx()) brush->SetAlpha(alpha);
}

void TBaseMeta::Draw(gp::Graphics& /*graphics*/, std::uint32_t /*flags*/) {}

float TBaseMeta::OwnerRadian() const { return owner_ ? owner_->Prop()->Degree()->GetRadian() : 0.0f; }

void TBaseMeta::DropZoomBackup() {
  paintBackup_->Clear();
  excludeBackup_->Clear();
  adjustBackup_->Clear();
}

void TBaseMeta::Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                     bool backup) {
  if (backup) {
    // Each step of an interactive zoom starts from the points as they were before it.
    if (paintBackup_->Count() == 0) {
      paintBackup_->Assign(paintPoints_.get());
      excludeBackup_->Assign(excludePoints_.get());
      adjustBackup_->Assign(adjustPoints_.get());
    } else {
      paintPoints_->Assign(paintBackup_.get());
      excludePoints_->Assign(excludeBackup_.get());
      adjustPoints_->Assign(adjustBackup_.get());
    }
  } else if (paintBackup_->Count() != 0) {
    // The end of an interactive zoom keeps its last step.
    paintBackup_->Clear();
    excludeBackup_->Clear();
    adjustBackup_->Clear();
    return;
  }
  // The lines are in page coordinates: the three lists are turned as the container draws
  // them, about the centre of PaintPoints (a stroke or handle turned about a centre of its
  // own would land elsewhere on the page and drift off its place in the drawing).
  const float angle = OwnerRadian();
  const bool turned = !zorv::IsZeroSingle(angle);
  if (turned) {
    const gp::PointF centre = paintPoints_->GetBoundsRect().GetCenter();
    paintPoints_->RotateAboutPoint(centre, angle);
    excludePoints_->RotateAbout(centre, angle);
    adjustPoints_->RotateAboutPoint(centre, angle);
  }
  if (line1 && !zorv::SameSingle(rate1, 1)) {
    paintPoints_->StretchFromLine(*line1, rate1);
    adjustPoints_->StretchFromLine(*line1, rate1);
    excludePoints_->Zoom(*line1, TEraserWidthZoom::KeepWidth, rate1);
  }
  if (line2 && !zorv::SameSingle(rate2, 1)) {
    paintPoints_->StretchFromLine(*line2, rate2);
    adjustPoints_->StretchFromLine(*line2, rate2);
    excludePoints_->Zoom(*line2, TEraserWidthZoom::ScaleWidth, rate2);
  }
  if (turned) {
    // Back into the meta's frame about the centre the container now turns it about.
    const gp::PointF centre = paintPoints_->GetBoundsRect().GetCenter();
    paintPoints_->RotateAboutPoint(centre, -angle);
    excludePoints_->RotateAbout(centre, -angle);
    adjustPoints_->RotateAboutPoint(centre, -angle);
  }
  ShapeChanged();
}

void TBaseMeta::ShapeChanged() { CalcShape(); }

void TBaseMeta::AssignDesignData(TRuvoDesignData& designData) {
  AssignDesignData(designData, *designData.CreationPoints());
}

void TBaseMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  paintPoints_->Assign(&points);
}

bool TBaseMeta::HitAdjustPoint(float x, float y) {
  DragMode = 0;
  DragIndex = -1;
  for (int i = adjustPoints_->Count() - 1; i >= 0; --i) {
    const gp::PointF p = adjustPoints_->GetPointAt(i);
    if (std::fabs(x - p.X) <= 16 && std::fabs(y - p.Y) <= 16) {
      DragMode = 1;
      DragIndex = i;
      return true;
    }
  }
  return false;
}

void TBaseMeta::Offset(float dx, float dy) {
  paintPoints_->OffsetBy(dx, dy);
  excludePoints_->Offset(dx, dy);
  adjustPoints_->OffsetBy(dx, dy);
  ShapeChanged();
}

void TBaseMeta::GetHitRegion(gp::Region& region, bool /*includeFill*/) { region.makeEmpty(); }

void TBaseMeta::AdjustingMouseDown(std::uint8_t /*button*/, std::uint8_t /*shift*/, float x, float y) {
  if (DragMode == 0 || DragIndex == -1) return;
  if (DragMode == 1) {
    if (DragIndex >= adjustPoints_->Count()) return;
    DragStartPoint = adjustPoints_->GetPointAt(DragIndex);
  } else if (DragMode == 2 || DragMode == 3) {
    if (DragIndex >= paintPoints_->Count()) return;
    DragStartPoint = paintPoints_->GetPointAt(DragIndex);
  } else {
    return;
  }
  DragStartMouse = {x, y};
}

void TBaseMeta::AdjustingMouseMove(std::uint8_t /*shift*/, float x, float y) {
  if (DragMode == 0 || DragIndex == -1) return;
  const gp::PointF p{x + DragStartPoint.X - DragStartMouse.X, y + DragStartPoint.Y - DragStartMouse.Y};
  if (DragMode == 1)
    adjustPoints_->SetPointAt(DragIndex, p);
  else if (DragMode == 2 || DragMode == 3)
    paintPoints_->SetPointAt(DragIndex, p);
  ShapeChanged();
}

void TBaseMeta::AdjustingMouseUp(std::uint8_t /*button*/, std::uint8_t /*shift*/, float /*x*/, float /*y*/) {
  DragMode = 0;
  DragIndex = -1;
}

const gp::Region* TBaseMeta::ErasedAreaMeetingClip(const gp::Graphics& graphics) {
  // Only where the meta draws can its erased area take anything away: an eraser stroke across
  // the page is widened near this meta alone, and the clip stays small.
  std::optional<gp::RectF> drawn = DrawnBounds();
  const std::array<float, 6> m = graphics.transform().elements();
  if (drawn) {
    // Two device pixels more: an antialiased clip edge never reaches the meta's ink.
    const float scale = std::min(std::hypot(m[0], m[1]), std::hypot(m[2], m[3]));
    const float grow = scale > 0 && std::isfinite(scale) ? std::max(2.0f, 2 / scale) : 2.0f;
    drawn = gp::RectF{drawn->X - grow, drawn->Y - grow, drawn->Width + 2 * grow, drawn->Height + 2 * grow};
  }
  // A partial repaint of a page (an eraser's move) reaches many erased strokes whose erased
  // parts lie mostly elsewhere: only the erased parts meeting the repainted part are united
  // and clipped, and none at all when none meets it.
  // A turned meta takes the erased area in whole outlines: a part's rows, turned, would each
  // smooth their edges and let thin lines of ink show between them where the rows meet.
  const gp::RectF part = graphics.visibleClipBounds();
  const bool turned = m[1] != 0 || m[2] != 0;
  const gp::Region& erased = !drawn   ? excludePoints_->GetRegion()
                             : turned ? excludePoints_->GetRegionWithin(*drawn)
                                      : excludePoints_->GetRegionWithin(*drawn, part);
  if (erased.isEmpty()) return nullptr;
  return zorv::TZorvGDIPfn::RectsTouch(erased.bounds(), part) ? &erased : nullptr;
}

bool TBaseMeta::Paint(gp::Graphics& graphics, bool outlineOnly, std::uint32_t flags) {
  if (outlineOnly) {
    graphics.drawRectangle(GetDefaultLocusPen(), paintPoints_->GetBounds(-1));
    return true;
  }
  if (flags & kPaintAntiAlias)
    zorv::TZorvGDIPfn::SetSmoothing(graphics, true);
  else
    zorv::TZorvGDIPfn::SetGraphicsQuality(graphics, AntiAlias);
  if (flags & kPaintNoQuality) zorv::TZorvGDIPfn::SetGraphicsQuality(graphics, false);
  if (!(flags & kPaintDraw)) return true;
  // A paint of a part of the page (an eraser's move) draws the metas there alone.
  if (const std::optional<gp::RectF> drawn = DrawnBounds()) {
    const gp::RectF part = graphics.visibleClipBounds();
    if (!zorv::TZorvGDIPfn::RectsTouch(*drawn, part) || !MayDrawIn(part))
      return true;
  }
  const gp::Region* erased = excludePoints_->Count() > 0 ? ErasedAreaMeetingClip(graphics) : nullptr;
  const bool clipped = erased != nullptr;
  if (clipped) graphics.setClip(*erased, gp::CombineModeExclude);
  zorv::TZorvPenEx* pen = (flags & kPaintSolidPens) ? GetPenEx() : nullptr;
  if (pen && pen->GetDashStyle() != gp::DashStyleSolid) {
    // The traced areas of a flood fill must have no gaps.
    const gp::DashStyle dash = pen->GetDashStyle();
    pen->SetDashStyle(gp::DashStyleSolid);
    try {
      Draw(graphics, flags & 0xFFFF);
    } catch (...) {
      pen->SetDashStyle(dash);
      throw;
    }
    pen->SetDashStyle(dash);
  } else {
    Draw(graphics, flags & 0xFFFF);
  }
  if (clipped) graphics.resetClip();
  return true;
}

void TBaseMeta::AddEraseStroke(const zorv::TZorvPointFList& points, std::uint8_t mode, float width) {
  if (TempEraseActive)
    while (excludePoints_->Count() > std::max(TempEraseLevel, 0)) excludePoints_->Pop();
  pushEraseStroke(points, mode, width);
}

void TBaseMeta::AddTempEraseStroke(const zorv::TZorvPointFList& points, std::uint8_t mode, float width,
                                   TEraserSegmentCache* segments) {
  if (!TempEraseActive) {
    TempEraseLevel = excludePoints_->Count();
    TempEraseActive = true;
  }
  pushEraseStroke(points, mode, width, segments);
}

void TBaseMeta::pushEraseStroke(const zorv::TZorvPointFList& points, std::uint8_t mode, float width,
                                TEraserSegmentCache* segments) {
  const float angle = OwnerRadian();
  // The stack keeps a copy of its own: points it takes as they are need no copy before.
  if (mode != emRectangle && zorv::IsZeroSingle(angle)) {
    excludePoints_->Push(points, mode, width, segments);
    return;
  }
  TShapePointList copy;
  copy.Assign(&points);
  if (mode == emRectangle) copy.MakeRectFromFirstTwo();
  if (!zorv::IsZeroSingle(angle)) {
    // Strokes live in the meta's unrotated frame, so they stay on the same part of the drawing.
    const gp::PointF centre = paintPoints_->GetBoundsRect().GetCenter();
    copy.RotateAbout(centre.X, centre.Y, -angle);
  }
  excludePoints_->Push(copy, mode, width, segments);
}

void TBaseMeta::PopEraseStroke() { excludePoints_->Pop(); }

void TBaseMeta::CancelTempErase() {
  if (!TempEraseActive) return;
  while (excludePoints_->Count() > std::max(TempEraseLevel, 0)) excludePoints_->Pop();
  TempEraseActive = false;
}

void TBaseMeta::RecalcOwned() { RecalcDependants(*this); }

void TBaseMeta::Assign(const platform::TPersistent* source) {
  zorv::TXmlPersistent::Assign(source);
  ShapeChanged();
}

std::unique_ptr<zorv::TXmlPersistent> TBaseMeta::Clone() const {
  std::unique_ptr<TBaseMeta> copy = MetaClass().Create(owner_);
  ZORV_ASSERT(copy != nullptr, "a base meta class is never instantiated");
  copy->Assign(this);
  return copy;
}

void TBaseMeta::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TUpdateScope update(*this);
  zorv::TXmlPersistent::LoadFromXmlNode(node);
  if (paintPoints_->Count() == 0) {
    if (platform::XmlNode old = node.NodeByName("TShapePointList")) paintPoints_->LoadFromXmlNode(old);
  }
  ShapeChanged();
}

bool DrawDragRect(const zorv::TZorvPointFList& points, gp::Graphics& graphics, bool computeOnly, int index,
                  gp::RectF& rect) {
  if (points.Count() == 1) return false;
  ZORV_ASSERT(index >= 0 && index + 1 < points.Count(), "Assertion failure");
  const gp::PointF a = points.GetPointAt(index);
  const gp::PointF b = points.GetPointAt(index + 1);
  rect = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(a.X - b.X), std::fabs(a.Y - b.Y)};
  if (!computeOnly) graphics.drawRectangle(GetDefaultLocusPen(), rect);
  return true;
}

}  // namespace boardctrl
