#include "boardctrl/model/pen_metas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "base/float_compare.h"
#include "base/line_f.h"
#include "boardctrl/model/art_pen_metas.h"
#include "boardctrl/model/board_host.h"
#include "boardctrl/model/container.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/line_metas.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_states.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {


int nextSprayRandom(const TSprayRandom& source, int range) {
  if (range <= 0) return 0;
  if (source) return std::clamp(source(range), 0, range - 1);
  static std::mt19937 generator(0x5EED);
  return std::uniform_int_distribution<int>(0, range - 1)(generator);
}

float currentPenWidth(const TRuvoDesignData& data) {
  if (data.CurrentPenData)
    if (const TBoardPenEx* pen = data.CurrentPenData->GetPen()) return pen->GetWidth();
  return 0;
}

void cloneSprays(const zorv::TZorvPointFListList& from, zorv::TZorvPointFListList& to) {
  for (int i = 0; i < from.Count(); ++i) {
    auto copy = std::make_unique<zorv::TZorvPointFList>();
    copy->Assign(from.GetItems(i));
    to.Add(std::move(copy));
  }
}

}  // namespace

bool IsUnmovedPress(const TPenStates& pens, int penId, const TShapePointList& points) {
  const TPenCreation* creation = pens.FindCreation(penId);
  const bool synthetic = creation && creation->synthPoint && points.Count() == 3;
  if (points.Count() != 2 && !synthetic) return false;
  const gp::PointF a = points.GetPointAt(0), b = points.GetPointAt(1);
  return a.X == b.X && a.Y == b.Y;
}

// --- TNormalPenMeta

ZORV_PUBLISHED(TNormalPenMeta)
BOARD_META_CLASS(TNormalPenMeta, TNormalPenMetaClass)

void TNormalPenMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  TBasePenPathMetaClass::CreatingMouseDown(mouse, points);
  if (points.Count() != 2) return;
  TPenStates::Of(mouse).Creation(mouse.PenId).synthPoint = true;
  points.AddXY(static_cast<float>(mouse.X) + 1, static_cast<float>(mouse.Y) + 1);
}

void TNormalPenMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  if (points.Count() == 0) return;
  bool& synth = TPenStates::Of(mouse).Creation(mouse.PenId).synthPoint;
  if (points.Count() == 3 && synth) {
    points.Delete(2);
    synth = false;
  }
  points.AddXY(static_cast<float>(mouse.X), static_cast<float>(mouse.Y));
}

void TNormalPenMetaClass::BuildPath(const zorv::TZorvPointFList& points, gp::Path& path) const {
  path.reset();
  AddPolyline(points, path);
}

void TNormalPenMetaClass::MakePaintPoints(const TShapePointList& creationPoints, TShapePointList& paintPoints,
                                          const TRuvoDesignData& design) const {
  paintPoints.Assign(&creationPoints);
}

void TNormalPenMetaClass::TakePaintPoints(TShapePointList& creationPoints, TShapePointList& paintPoints,
                                          const TRuvoDesignData& /*design*/) const {
  paintPoints.TakePoints(creationPoints);
}

bool TNormalPenMeta::IsHandWritingHidden() const {
  const TRuvoDesignData* design = BoardDesignData();
  return design && design->HideHandWriting;
}

std::optional<gp::Region> TNormalPenMeta::HitRegionNear(const gp::RectF& area, bool /*includeFill*/) const {
  return PenRegionNear(area);
}

// --- The pens without creation rules of their own

ZORV_PUBLISHED(TScreenMarkPenMeta)
BOARD_META_CLASS(TScreenMarkPenMeta, TPlainInkMetaClass<TNormalPenMetaClass>)

TScreenMarkPenMeta::TScreenMarkPenMeta(TContainer* owner) : TNormalPenMeta(owner) { AntiAlias = false; }

ZORV_PUBLISHED(TPicIdentifyPenMeta)
BOARD_META_CLASS(TPicIdentifyPenMeta, TPenMetaClassEnding<TCreationEnd::RecogniseShape>)
ZORV_PUBLISHED(TTexturePenMeta)
BOARD_META_CLASS(TTexturePenMeta, TNormalPenMetaClass)
ZORV_PUBLISHED(TGesturePenMeta)
BOARD_META_CLASS(TGesturePenMeta, TPlainInkMetaClass<TPenMetaClassEnding<TCreationEnd::Gesture>>)

ZORV_PUBLISHED(THighlightPenMeta)
BOARD_META_CLASS(THighlightPenMeta, TNormalPenMetaClass)

void THighlightPenMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TNormalPenMeta::AssignDesignData(designData, points);
  ZORV_ASSERT(designData.CurrentPenData != nullptr, "THighlightPenMeta.AssignDesignData: no pen data");
  if (const TBoardPenEx* pen = designData.CurrentPenData->GetPen()) PenEx()->Assign(pen);
  PenEx()->Brush()->SetAlpha(128);
}

// --- TLaserPenMeta

ZORV_PUBLISHED(TLaserPenMeta)
BOARD_META_CLASS(TLaserPenMeta, TPenMetaClassEnding<TCreationEnd::AddWithoutUndo>)

TLaserPenMeta::TLaserPenMeta(TContainer* owner)
    : TNormalPenMeta(owner), timer_(std::make_unique<TSimpleTimer>(50, [this](TSimpleTimer*) { LaserTick(); })) {
  timer_->SetEnabled(true);
}

TLaserPenMeta::~TLaserPenMeta() = default;

void TLaserPenMeta::LaserTick() {
  const int alpha = std::clamp(static_cast<int>(GetAlpha()) + AlphaStep, 0, 255);
  if (alpha == 0)
    AlphaStep = 10;
  else if (alpha == 255)
    AlphaStep = -10;
  SetAlpha(static_cast<std::uint8_t>(alpha));
  // Its own board repaints it, whichever board took the last input; where it lies unturned.
  if (TBoardHost* host = Host()) host->RepaintPageRect(OwnerRadian() == 0 ? DrawnBounds() : std::nullopt);
}

// --- TAirBrushPenMeta

ZORV_PUBLISHED(TAirBrushPenMeta, prop("SprayedPointsList", &Self::SprayedPointsList))
BOARD_META_CLASS(TAirBrushPenMeta, TAirBrushPenMetaClass)

zorv::TZorvPointFListList& GetSprayPointsList(TPenStates& pens, int penId) {
  // One list for all pens would let a second pen's press wipe the first pen's sprays and store
  // them with the wrong stroke.
  std::unique_ptr<zorv::TZorvPointFListList>& list = pens.Creation(penId).sprays;
  if (!list) list = std::make_unique<zorv::TZorvPointFListList>();
  return *list;
}

void TAirBrushPenMetaClass::CreatingMouseDown(const TMouseRecord& mouse, TShapePointList& points) const {
  TNormalPenMetaClass::CreatingMouseDown(mouse, points);
  auto spray = std::make_unique<zorv::TZorvPointFList>();
  TAirBrushPenMeta::SprayAt({static_cast<float>(mouse.X), static_cast<float>(mouse.Y)}, *spray,
                            currentPenWidth(TPenStates::DesignOf(mouse)), TPenStates::Of(mouse).SprayRandom);
  zorv::TZorvPointFListList& sprays = GetSprayPointsList(TPenStates::Of(mouse), mouse.PenId);
  sprays.Clear();
  sprays.Add(std::move(spray));
}

void TAirBrushPenMetaClass::CreatingMouseMove(const TMouseRecord& mouse, TShapePointList& points) const {
  TNormalPenMetaClass::CreatingMouseMove(mouse, points);
  auto spray = std::make_unique<zorv::TZorvPointFList>();
  TAirBrushPenMeta::SprayAt({static_cast<float>(mouse.X), static_cast<float>(mouse.Y)}, *spray,
                            currentPenWidth(TPenStates::DesignOf(mouse)), TPenStates::Of(mouse).SprayRandom);
  GetSprayPointsList(TPenStates::Of(mouse), mouse.PenId).Add(std::move(spray));
}

TAirBrushPenMeta::TAirBrushPenMeta(TContainer* owner)
    : TNormalPenMeta(owner),
      sprayed_(std::make_unique<zorv::TZorvPointFListList>()),
      sprayBackup_(std::make_unique<zorv::TZorvPointFListList>()) {}

TAirBrushPenMeta::~TAirBrushPenMeta() = default;

void TAirBrushPenMeta::SprayAt(gp::PointF centre, zorv::TZorvPointFList& list, float width,
                               const TSprayRandom& random) {
  // Widths from documents or settings may be anything; a spray is at most a few hundred dots.
  if (!std::isfinite(width) || width > 1000.0f) return;
  const int r = static_cast<int>(std::nearbyint(width / 2));
  if (r < 0) return;
  for (int i = 0; i <= r; ++i) {
    const int s1 = nextSprayRandom(random, 100);
    int dx = nextSprayRandom(random, r);
    if (s1 < 50) dx = -dx;
    const int s2 = nextSprayRandom(random, 100);
    int dy = nextSprayRandom(random, r);
    if (s2 < 50) dy = -dy;
    if (dx * dx + dy * dy < r * r) list.AddXY(centre.X + static_cast<float>(dx), centre.Y + static_cast<float>(dy));
  }
}

void TAirBrushPenMeta::DrawSprayLists(gp::Graphics& graphics, const zorv::TZorvPenEx& pen,
                                      const zorv::TZorvPointFListList& sprays, bool onlyLast) {
  if (sprays.Count() == 0) return;
  gp::Path path;
  for (int i = onlyLast ? sprays.Count() - 1 : 0; i < sprays.Count(); ++i) {
    const zorv::TZorvPointFList& spray = *sprays.GetItems(i);
    for (int j = 0; j < spray.Count(); ++j) {
      const gp::PointF p = spray.GetPointAt(j);
      path.addEllipse({p.X, p.Y, 1.0f, 1.0f});
    }
  }
  if (path.pointCount() == 0) return;
  const gp::Pen dots(pen.Brush()->GetMainColor(), 1.0f);
  graphics.drawPath(dots, path);
}

void TAirBrushPenMeta::DrawSprayPoints(gp::Graphics& graphics, const zorv::TZorvPenEx& pen,
                                       const zorv::TZorvPointFList& spray) {
  zorv::TZorvPointFListList one;
  one.SetOwnsObjects(false);
  one.Add(const_cast<zorv::TZorvPointFList*>(&spray));
  DrawSprayLists(graphics, pen, one, false);
}

std::optional<gp::RectF> TAirBrushPenMeta::DrawnBounds() const {
  return SprayDrawnBounds(*sprayed_);
}

std::optional<gp::RectF> TAirBrushPenMeta::SprayDrawnBounds(const zorv::TZorvPointFListList& sprays) {
  float left = 0, top = 0, right = -1, bottom = -1;
  for (int i = 0; i < sprays.Count(); ++i) {
    const zorv::TZorvPointFList& spray = *sprays.GetItems(i);
    for (int j = 0; j < spray.Count(); ++j) {
      const gp::PointF p = spray.GetPointAt(j);
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return std::nullopt;
      if (right < left) {
        left = right = p.X;
        top = bottom = p.Y;
      }
      left = std::min(left, p.X);
      right = std::max(right, p.X);
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
  }
  if (right < left) return gp::RectF{};  // no dots: nothing drawn
  // Each dot is a 1 x 1 ellipse from its point drawn with a 1-pixel pen, smoothed.
  constexpr float kDotReach = 3;
  return gp::RectF{left - kDotReach, top - kDotReach, right - left + 2 * kDotReach, bottom - top + 2 * kDotReach};
}

void TAirBrushPenMeta::Draw(gp::Graphics& graphics, std::uint32_t /*flags*/) {
  DrawSprayLists(graphics, *PenEx(), *sprayed_, false);
}

void TAirBrushPenMeta::Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                            bool backup) {
  if (backup) {
    if (sprayBackup_->Count() != 0) {
      sprayed_->Clear();
      cloneSprays(*sprayBackup_, *sprayed_);
    } else {
      cloneSprays(*sprayed_, *sprayBackup_);
    }
  } else if (sprayBackup_->Count() != 0) {
    sprayBackup_->Clear();
    TNormalPenMeta::Zoom(line1, line2, rate1, rate2, backup);
    return;
  }
  const float angle = OwnerRadian();
  const bool turned = !zorv::IsZeroSingle(angle);
  if (turned) sprayed_->RotateAboutCenter(angle);
  if (line1 && !zorv::SameSingle(rate1, 1)) sprayed_->StretchFromLine(*line1, rate1);
  if (line2 && !zorv::SameSingle(rate2, 1)) sprayed_->StretchFromLine(*line2, rate2);
  if (turned) sprayed_->RotateAboutCenter(-angle);
  TNormalPenMeta::Zoom(line1, line2, rate1, rate2, backup);
}

void TAirBrushPenMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TNormalPenMeta::AssignDesignData(designData, points);
  cloneSprays(GetSprayPointsList(TPenStates::Of(designData), designData.PenId()), *sprayed_);
}

void TAirBrushPenMeta::Offset(float dx, float dy) {
  sprayed_->OffsetBy(dx, dy);
  TNormalPenMeta::Offset(dx, dy);
}

// --- TColorPenMeta

ZORV_PUBLISHED(TColorPenMeta)
BOARD_META_CLASS(TColorPenMeta, TColorPenMetaClass)

void TColorPenMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                      const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  // The canvas hands the GDI+ pen of the pen set's current pen; the bands need its width and
  // alpha, which the pen description has.
  zorv::TZorvPenEx source;
  source.SetWidth(pen.width());
  if (design.CurrentPenData && design.CurrentPenData->GetPen()) source.Assign(design.CurrentPenData->GetPen());
  source.SetWidth(pen.width());
  DrawBands(graphics, points, source, design.CurrentPenData);
}

void TColorPenMetaClass::DrawBands(gp::Graphics& graphics, const TShapePointList& points,
                                   const zorv::TZorvPenEx& pen, const TRuvoPenData* penSet) const {
  if (points.Count() < 2) return;
  // A pen's paint points are its points as collected (MakePaintPoints).
  gp::Path path;
  BuildPath(points, path);
  zorv::TZorvPenEx outer, middle, inner;
  TColorPenMeta::BuildColorPens(pen, outer, middle, inner, penSet);
  graphics.drawPath(inner.GetGPPen(), path);
  gp::Path innerArea = path;
  innerArea.widen(inner.GetGPPen(), nullptr, 0.25f);
  graphics.setClip(innerArea, gp::CombineModeExclude);
  graphics.drawPath(middle.GetGPPen(), path);
  gp::Path middleArea = path;
  middleArea.widen(middle.GetGPPen(), nullptr, 0.25f);
  graphics.setClip(middleArea, gp::CombineModeExclude);
  graphics.drawPath(outer.GetGPPen(), path);
}

TColorPenMeta::TColorPenMeta(TContainer* owner)
    : TNormalPenMeta(owner),
      outer_(std::make_unique<zorv::TZorvPenEx>()),
      middle_(std::make_unique<zorv::TZorvPenEx>()),
      inner_(std::make_unique<zorv::TZorvPenEx>()) {
  // Any change of the stroke's pen (AssignDesignData's copy and loading included).
  PenEx()->OnChange = [this](platform::TObject*) { PensDirty = true; };
  PensDirty = true;
}

TColorPenMeta::~TColorPenMeta() { PenEx()->OnChange = nullptr; }

void TColorPenMeta::BuildColorPens(const zorv::TZorvPenEx& source, zorv::TZorvPenEx& outer, zorv::TZorvPenEx& middle,
                                   zorv::TZorvPenEx& inner, const TRuvoPenData* penSet) {
  const std::uint32_t alpha = source.Brush()->GetMainColor() & 0xFF000000u;
  std::uint32_t midColor = 0xFFFFFF00, inColor = 0xFFFF0000;
  if (penSet) {
    midColor = penSet->ColorPenMidColor;
    inColor = penSet->ColorPenInColor;
  }
  outer.Assign(&source);
  middle.Assign(&source);
  middle.Brush()->SetMainColor(alpha | (midColor & 0x00FFFFFFu));
  middle.SetWidth(source.GetWidth() / 6 * 4);
  inner.Assign(&source);
  inner.Brush()->SetMainColor(alpha | (inColor & 0x00FFFFFFu));
  inner.SetWidth(source.GetWidth() / 6 * 2);
}

void TColorPenMeta::UpdatePens() {
  if (!PensDirty) return;
  const TRuvoDesignData* design = BoardDesignData();
  BuildColorPens(*PenEx(), *outer_, *middle_, *inner_, design ? design->CurrentPenData : nullptr);
  PensDirty = false;
}

void TColorPenMeta::Draw(gp::Graphics& graphics, std::uint32_t /*flags*/) {
  UpdatePens();
  const gp::Path& path = *GetPath();
  graphics.drawPath(outer_->GetGPPen(), path);
  graphics.drawPath(middle_->GetGPPen(), path);
  graphics.drawPath(inner_->GetGPPen(), path);
}

void TColorPenMeta::DrawPoints(gp::Graphics& graphics, int n) {
  UpdatePens();
  TShapePointList& points = *PaintPoints();
  if (n >= points.Count()) {
    if (points.Count() < 2) return;
    const auto curve = points.GetPointArray();
    graphics.drawCurve(outer_->GetGPPen(), curve);
    graphics.drawCurve(middle_->GetGPPen(), curve);
    graphics.drawCurve(inner_->GetGPPen(), curve);
    return;
  }
  TShapePointList first;
  for (int i = 0; i < std::max(n, 0); ++i) {
    auto copy = std::make_unique<zorv::TZorvPointF>();
    copy->Assign(points.GetItems(i));
    first.Add(std::move(copy));
  }
  const TRuvoDesignData* design = BoardDesignData();
  static_cast<const TColorPenMetaClass&>(MetaClass())
      .DrawBands(graphics, first, *PenEx(), design ? design->CurrentPenData : nullptr);
  graphics.resetClip();
}

// --- Registration and creation state

void RegisterPenMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TNormalPenMeta::MetaClassInfo());
  list.Register(TMaobiPenMeta::MetaClassInfo());
  list.Register(TPaibiPenMeta::MetaClassInfo());
  list.Register(TColorPenMeta::MetaClassInfo());
  list.Register(THighlightPenMeta::MetaClassInfo());
  list.Register(TPicIdentifyPenMeta::MetaClassInfo());
  list.Register(TTexturePenMeta::MetaClassInfo());
  list.Register(TGesturePenMeta::MetaClassInfo());
  list.Register(TAirBrushPenMeta::MetaClassInfo());
  list.Register(TScreenMarkPenMeta::MetaClassInfo());
  list.Register(TSoftPenMeta::MetaClassInfo());
}


}  // namespace boardctrl
