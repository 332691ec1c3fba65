#include "boardctrl/model/image_meta.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "base/line_f.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/pen_states.h"
#include "boardctrl/model/meta_class_list.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/matrix.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"
#include "platform/xml.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

gp::PointF CentreOf(const gp::RectF& r) { return {r.X + r.Width / 2, r.Y + r.Height / 2}; }

bool Inside(const gp::RectF& r, float x, float y) {
  return x >= r.X && x <= r.X + r.Width && y >= r.Y && y <= r.Y + r.Height;
}

float Clamp(float v, float low, float high) { return std::max(low, std::min(v, high)); }

}  // namespace

// --- TLiquid

ZORV_PUBLISHED(TLiquid,
               prop("Level", &Self::Level),
               prop("AdjustPointLevel", &Self::AdjustPointLevel),
               prop("Points", &Self::Points),
               prop("Tag", &Self::Tag))

TLiquid::TLiquid() : points_(std::make_unique<zorv::TZorvPointFList>()) {}

void TLiquid::LinkAdjustPoint(gp::PointF point) {
  if (!adjustPointLevel_) adjustPointLevel_ = std::make_unique<zorv::TZorvPointF>();
  adjustPointLevel_->SetX(point.X);
  adjustPointLevel_->SetY(point.Y);
}

void TLiquid::Assign(const platform::TPersistent* source) {
  // The reference is copied as such: linked or not (its values follow).
  if (const auto* other = dynamic_cast<const TLiquid*>(source)) {
    if (other->adjustPointLevel_ && !adjustPointLevel_) adjustPointLevel_ = std::make_unique<zorv::TZorvPointF>();
    if (!other->adjustPointLevel_) adjustPointLevel_.reset();
  }
  zorv::TXmlPersistent::Assign(source);
}

void TLiquid::LoadFromXmlNode(platform::XmlNode node) {
  // Objects load in place: the stored reference needs its object first.
  if (node && node.NodeByName("AdjustPointLevel", platform::XmlMatch::IgnoreCase)) {
    if (!adjustPointLevel_) adjustPointLevel_ = std::make_unique<zorv::TZorvPointF>();
  } else {
    adjustPointLevel_.reset();
  }
  zorv::TXmlPersistent::LoadFromXmlNode(node);
}

// --- TLiquidList

ZORV_PUBLISHED(TLiquidList)

void TLiquidList::Offset(float dx, float dy) {
  for (int i = 0; i < Count(); ++i) {
    TLiquid& liquid = *GetItem(i);
    liquid.Points()->OffsetBy(dx, dy);
    liquid.Level += dy;
  }
}

void TLiquidList::RotateAll(float angle) {
  for (int i = 0; i < Count(); ++i) {
    zorv::TZorvPointFList& outline = *GetItem(i)->Points();
    if (outline.Count() == 0) continue;
    outline.RotateAboutPoint(CentreOf(outline.GetBounds(-1)), angle);
  }
}

void TLiquidList::Stretch(const zorv::TZorvLineF& line, float rate) {
  for (int i = 0; i < Count(); ++i) {
    TLiquid& liquid = *GetItem(i);
    zorv::TZorvPointFList level;
    level.AddXY(CentreOf(liquid.Points()->GetBounds(-1)).X, liquid.Level);
    level.StretchFromLine(line, rate);
    liquid.Points()->StretchFromLine(line, rate);
    liquid.Level = level.FirstPoint().Y;
  }
}

void TLiquidList::Draw(gp::Graphics& graphics, zorv::TZorvPointFList& adjustPoints, const zorv::TZorvBrushEx& brush,
                       float containerAngle, const gp::RectF& paintBounds) {
  if (adjustPoints.Count() == Count()) {
    for (int i = 0; i < Count(); ++i) {
      const gp::RectF bounds = GetItem(i)->Points()->GetBounds(-1);
      const gp::PointF p = adjustPoints.GetPointAt(i);
      adjustPoints.SetPointAt(i, {CentreOf(bounds).X, Clamp(p.Y, bounds.Y, bounds.Y + bounds.Height)});
    }
  } else {
    // Stored handles that do not match the liquids are made anew, one per liquid: appending
    // to them would grow the list at every paint and hand liquid i a handle of another.
    adjustPoints.Clear();
    for (int i = 0; i < Count(); ++i) {
      TLiquid& liquid = *GetItem(i);
      adjustPoints.AddXY(CentreOf(liquid.Points()->GetBounds(-1)).X, liquid.Level);
      liquid.UnlinkAdjustPoint();
    }
  }
  gp::GraphicsStateGuard state(graphics);
  const gp::PointF centre = CentreOf(paintBounds);
  const bool turned = !zorv::IsZeroSingle(containerAngle);
  const float degrees = containerAngle * kDegreesPerRadian;
  graphics.translateTransform(centre.X, centre.Y);
  graphics.rotateTransform(-degrees);
  graphics.translateTransform(-centre.X, -centre.Y);
  gp::Matrix turn;
  if (turned) turn.rotateAt(degrees, centre);
  const gp::Brush& fill = brush.GetGPBrush();
  for (int i = 0; i < Count(); ++i) {
    const zorv::TZorvPointFList& outline = *GetItem(i)->Points();
    if (outline.Count() < 3) continue;  // no area to fill
    const gp::RectF bounds = outline.GetBounds(-1);
    const float a = std::max(bounds.Width, bounds.Height);
    const float levelY = turn.transform(adjustPoints.GetPointAt(i)).Y;
    std::vector<gp::PointF> polygon = outline.GetPointArray();
    for (gp::PointF& p : polygon) p = turn.transform(p);
    gp::Path vessel;
    vessel.addPolygon(polygon);
    // Within the paint's own clip (a part of the view), which holds again for the next liquid.
    gp::GraphicsStateGuard inVessel(graphics);
    graphics.setClip(vessel, gp::CombineModeIntersect);
    graphics.fillRectangle(fill, {bounds.X - 2 * a, levelY, 4 * a, 4 * a});
  }
}

// --- Creation

void TImageMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                      bool& finished) const {
  TBaseRectMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);
  if (mouse.Button == mbLeft)
    TImageMeta::ApplyPictureDefaultSize(points, true, *TPenStates::DesignOf(mouse).InsertTemplate());
}

void TImageMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& /*pen*/,
                                   const gp::Brush& /*brush*/, const TRuvoDesignData& design) const {
  const zorv::TZorvImageEx& picture = *design.InsertTemplate()->Picture();
  if (points.Count() == 0 || picture.IsEmpty()) return;
  const gp::Bitmap& image = picture.GetGPImage();
  graphics.drawImage(image, points.GetBounds(-1),
                     {0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())});
}

// --- TImageMeta

ZORV_PUBLISHED(TImageMeta,
               prop("BrushEx", &Self::BrushEx),
               prop("FileName", &Self::FileName),
               prop("LiquidList", &Self::LiquidList),
               prop("TransPoints", &Self::TransPoints),
               prop("IsPartTrans", &Self::IsPartTrans),
               prop("FlipX", &Self::FlipX),
               prop("FlipY", &Self::FlipY))
BOARD_META_CLASS(TImageMeta, TImageMetaClass)

TImageMeta::TImageMeta(TContainer* owner)
    : TBaseRectMeta(owner),
      brushEx_(std::make_unique<zorv::TZorvBrushEx>()),
      image_(std::make_unique<zorv::TZorvImageEx>()),
      liquidList_(std::make_unique<TLiquidList>()),
      liquidBackup_(std::make_unique<TLiquidList>()),
      transPoints_(std::make_unique<TShapePointList>()) {
  brushEx_->SetBrushType(gp::BrushTypeHatchFill);
  brushEx_->SetHatchStyle(gp::HatchStyleHorizontal);
  brushEx_->SetHatchFgColor(0xFF000000);
  AntiAlias = false;
}

TImageMeta::~TImageMeta() = default;

bool TImageMeta::PartTransActive() const { return IsPartTrans && transPoints_->Count() == 3; }

zorv::TZorvBrushEx* TImageMeta::GetBrushEx() const { return liquidList_->Count() > 0 ? brushEx_.get() : nullptr; }

void TImageMeta::SetAlpha(std::uint8_t alpha) {
  alpha_ = alpha;
  brushEx_->SetAlpha(alpha);
}

void TImageMeta::ApplyPictureDefaultSize(TShapePointList& points, bool wide, const TRuvoMetaXmlData& insert) {
  const zorv::TZorvImageEx& picture = *insert.Picture();
  const bool pictureTemplate =
      insert.MetaClass && insert.MetaClass->InheritsFrom(TImageMeta::MetaClassInfo()) && !picture.IsEmpty();
  if (!pictureTemplate) {
    ApplyBaseDefaultSize(points, wide);
    return;
  }
  if (points.Count() < 2) return;
  const gp::PointF last = points.GetPointAt(points.Count() - 1);
  const gp::PointF prior = points.GetPointAt(points.Count() - 2);
  if (std::fabs((last.X - prior.X) * (last.Y - prior.Y)) >= 6) return;  // a real rectangle was dragged
  const gp::PointF first = points.FirstPoint();
  points.SetLastPoint({first.X + static_cast<float>(picture.GetWidth()), first.Y + static_cast<float>(picture.GetHeight())});
}

void TImageMeta::ApplyDefaultSize(TShapePointList& points, bool wide) {
  // The insert template's picture gives the size on a board; off one, the class's default.
  if (const TRuvoDesignData* design = BoardDesignData())
    ApplyPictureDefaultSize(points, wide, *design->InsertTemplate());
  else
    ApplyBaseDefaultSize(points, wide);
}

gp::RectF TImageMeta::CalcShape() {
  const gp::RectF bounds = TBaseRectMeta::CalcShape();
  hitRegion_ = gp::Region(bounds);
  if (PartTransActive()) transRect_ = transPoints_->GetBounds(-1);
  return bounds;
}

void TImageMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  region.unite(hitRegion_);
}

void TImageMeta::Draw(gp::Graphics& graphics, std::uint32_t /*flags*/) {
  const bool partTrans = PartTransActive();
  if (!partTrans && alpha_ == 0) return;
  if (image_->IsEmpty()) return;
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  const gp::Image* picture = &image_->GetGPImage();
  if (alpha_ != 255 || FlipX || FlipY) {
    const auto width = zorv::RoundHalfEven(bounds.Width), height = zorv::RoundHalfEven(bounds.Height);
    if (width <= 0 || height <= 0) return;
    if (width > kMaxCachePixels / height) {
      platform::debugOutput("picture: " + std::to_string(width) + " x " + std::to_string(height) +
                            " drawn without its alpha and flips");
    } else {
      if (alpha_ != cacheAlpha_ || width != cache_.width() || height != cache_.height() || partTrans || FlipX ||
          FlipY)
        RebuildCache(static_cast<int>(width), static_cast<int>(height));
      picture = &cache_;
    }
  }
  zorv::TZorvGDIPfn::SetInterpolation(graphics, true);
  if (liquidList_->Count() > 0) liquidList_->Draw(graphics, *AdjustPoints(), *brushEx_, OwnerRadian(), bounds);
  graphics.drawImage(*picture, bounds,
                     {0, 0, static_cast<float>(picture->width()), static_cast<float>(picture->height())});
  if (partTrans) {
    gp::Pen outline(0xFFFF0000, 1.0f);
    outline.setDashStyle(gp::DashStyleDash);
    graphics.drawRectangle(outline, transRect_);
  }
}

std::optional<gp::RectF> TImageMeta::DrawnBounds() const {
  gp::RectF drawn = GrowRect(PaintPoints()->GetBounds(-1), 2);
  // A liquid fills within its outline (turned back into the meta's frame as it is drawn).
  for (int i = 0; i < liquidList_->Count(); ++i) {
    const zorv::TZorvPointFList& outline = *liquidList_->GetItem(i)->Points();
    if (outline.Count() >= 3) drawn = UniteRects(drawn, GrowRect(outline.GetBounds(-1), 2));
  }
  return PartTransActive() ? UniteRects(drawn, GrowRect(transRect_, 2)) : drawn;
}

void TImageMeta::RebuildCache(int width, int height) {
  cache_ = zorv::TZorvBitmap(width, height);
  {
    gp::Graphics g(cache_);
    zorv::TZorvGDIPfn::SetInterpolation(g, true);
    const gp::Image& image = image_->GetGPImage();
    g.drawImage(image, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                {0, 0, static_cast<float>(image.width()), static_cast<float>(image.height())});
  }
  const zorv::TZorvBitmapLock* lock = cache_.LockBits();
  // Mirrored first: the transparency rectangle is drawn over the picture as it shows.
  if (FlipX) {
    for (int r = 0; r < lock->Height; ++r) {
      auto* row = reinterpret_cast<std::uint32_t*>(cache_.ScanLine(r));
      std::reverse(row, row + lock->Width);
    }
  }
  if (FlipY) {
    for (int r = 0; r < lock->Height / 2; ++r) {
      auto* top = reinterpret_cast<std::uint32_t*>(cache_.ScanLine(r));
      auto* bottom = reinterpret_cast<std::uint32_t*>(cache_.ScanLine(lock->Height - 1 - r));
      std::swap_ranges(top, top + lock->Width, bottom);
    }
  }
  const bool partTrans = PartTransActive();
  const gp::PointF origin = PaintPoints()->FirstPoint();
  if (partTrans || !IsPartTrans) {
    for (int r = 0; r < lock->Height; ++r) {
      std::uint8_t* p = cache_.ScanLine(r);
      for (int c = 0; c < lock->Width; ++c, p += 4) {
        if (p[3] == 0) continue;
        const bool inside = !partTrans || Inside(transRect_, origin.X + static_cast<float>(c), origin.Y + static_cast<float>(r));
        p[3] = inside ? alpha_ : 255;
      }
    }
  }
  cache_.UnlockBits();
  cacheAlpha_ = alpha_;
}

void TImageMeta::Zoom(const zorv::TZorvLineF* line1, const zorv::TZorvLineF* line2, float rate1, float rate2,
                      bool backup) {
  TBaseRectMeta::Zoom(line1, line2, rate1, rate2, backup);
  if (backup) {
    // Each step of an interactive zoom starts from the liquids as they were before it.
    if (liquidBackup_->Count() == 0)
      liquidBackup_->Assign(liquidList_.get());
    else
      liquidList_->Assign(liquidBackup_.get());
  } else if (liquidBackup_->Count() != 0) {
    liquidBackup_->Clear();
    return;
  }
  const float angle = OwnerRadian();
  const bool turned = !zorv::IsZeroSingle(angle);
  if (turned) liquidList_->RotateAll(angle);
  if (line1 && !zorv::SameSingle(rate1, 1)) liquidList_->Stretch(*line1, rate1);
  if (line2 && !zorv::SameSingle(rate2, 1)) liquidList_->Stretch(*line2, rate2);
  if (turned) liquidList_->RotateAll(-angle);
  transPoints_->Clear();  // a zoomed picture loses its transparency rectangle
  ShapeChanged();
}

void TImageMeta::DropZoomBackup() {
  TBaseRectMeta::DropZoomBackup();
  liquidBackup_->Clear();
}

void TImageMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  const TRuvoMetaXmlData& insert = *designData.InsertTemplate();
  image_->Assign(insert.Picture());
  points.MakeRectFromFirstTwo();
  FileName = insert.FileName;
  TBaseRectMeta::AssignDesignData(designData, points);
}

bool TImageMeta::HitAdjustPoint(float x, float y) {
  if (TBaseRectMeta::HitAdjustPoint(x, y)) return true;
  if (!IsPartTrans || transPoints_->Count() >= 3) return false;
  // Inside the picture, off its outline as a 10-pixel pen covers it.
  const gp::RectF b = PaintPoints()->GetBounds(-1);
  constexpr float kHalfPen = 5;
  if (!Inside(b, x, y)) return false;
  if (x - b.X <= kHalfPen || b.X + b.Width - x <= kHalfPen || y - b.Y <= kHalfPen || b.Y + b.Height - y <= kHalfPen)
    return false;
  DragMode = kDragTransRect;
  DragIndex = -1;
  return true;
}

void TImageMeta::AdjustingMouseDown(std::uint8_t button, std::uint8_t shift, float x, float y) {
  TBaseRectMeta::AdjustingMouseDown(button, shift, x, y);
  pressPoint_ = {static_cast<int>(zorv::RoundHalfEven(x)), static_cast<int>(zorv::RoundHalfEven(y))};
  if (IsPartTrans) {
    transPoints_->Clear();
    transPoints_->AddXY(x, y);
    transPoints_->AddXY(x, y);
  }
}

void TImageMeta::AdjustingMouseMove(std::uint8_t shift, float x, float y) {
  if (IsPartTrans && Inside(PaintPoints()->GetBounds(-1), x, y)) {
    if (transPoints_->Count() >= 3)
      transPoints_->SetPointAt(2, {x, y});
    else
      transPoints_->AddXY(x, y);
    if (transPoints_->Count() == 3) transRect_ = transPoints_->GetBounds(-1);
  }
  // A handle moves a level only when its liquid exists: stored handles may outnumber the liquids.
  const int i = DragIndex;
  if (DragMode == 1 && i >= 0 && i < AdjustPoints()->Count() && i < liquidList_->Count()) {
    const float keptX = AdjustPoints()->GetPointAt(i).X;
    TBaseRectMeta::AdjustingMouseMove(shift, x, y);
    TLiquid& liquid = *liquidList_->GetItem(i);
    const gp::RectF vessel = liquid.Points()->GetBounds(-1);
    const float level = Clamp(AdjustPoints()->GetPointAt(i).Y, vessel.Y, vessel.Y + vessel.Height);
    AdjustPoints()->SetPointAt(i, {keptX, level});
    liquid.Level = level;
    liquid.LinkAdjustPoint({keptX, level});
  }
  ShapeChanged();
}

void TImageMeta::Offset(float dx, float dy) {
  TBaseRectMeta::Offset(dx, dy);
  liquidList_->Offset(dx, dy);
  if (PartTransActive()) transPoints_->OffsetBy(dx, dy);
  ShapeChanged();
}

TRuvoSysfn::TOpenResult TImageMeta::OpenLinkedFile() { return TRuvoSysfn::OpenFile(FileName); }

void TImageMeta::Assign(const platform::TPersistent* source) {
  TBaseRectMeta::Assign(source);
  if (const auto* other = dynamic_cast<const TImageMeta*>(source)) image_->AssignImageEx(other->image_.get());
}

void TImageMeta::LoadFromXmlNode(platform::XmlNode node) {
  image_->Clear();
  TBaseRectMeta::LoadFromXmlNode(node);
  if (platform::XmlNode element = node.NodeByName("ImageEx")) image_->LoadFromXmlNode(element);
}

void TImageMeta::SaveToXmlNode(platform::XmlNode node) {
  // A stored reference is the adjust point of the liquid's index, as it now stands.
  for (int i = 0; i < liquidList_->Count(); ++i) {
    TLiquid& liquid = *liquidList_->GetItem(i);
    if (!liquid.AdjustPointLevel()) continue;
    if (i < AdjustPoints()->Count())
      liquid.LinkAdjustPoint(AdjustPoints()->GetPointAt(i));
    else
      liquid.UnlinkAdjustPoint();
  }
  TBaseRectMeta::SaveToXmlNode(node);
  image_->SaveToXmlNode(node.NodeNew("ImageEx"));
}

void RegisterImageMetas() { GetMetaClassList().Register(TImageMeta::MetaClassInfo()); }

}  // namespace boardctrl
