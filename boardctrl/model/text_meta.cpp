#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/float_compare.h"
#include "base/gdip_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/text_metas.h"
#include "platform/gdiplus/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

namespace {

// Whether a picture of width x height drawn onto these corners lands unscaled and unturned on
// whole device pixels: each of its pixels then covers one pixel of the page as it is, so a part
// of it draws exactly those pixels of the whole.
bool DrawnOneToOne(const gp::Graphics& graphics, const std::array<gp::PointF, 3>& corners, float width, float height) {
  auto upright = [&](const std::array<gp::PointF, 3>& c) {
    return c[1].X - c[0].X == width && c[1].Y == c[0].Y && c[2].X == c[0].X && c[2].Y - c[0].Y == height;
  };
  if (!upright(corners)) return false;
  std::array<gp::PointF, 3> device = corners;
  graphics.transformPoints(gp::CoordinateSpaceDevice, gp::CoordinateSpaceWorld, device);
  return upright(device) && device[0].X == std::floor(device[0].X) && device[0].Y == std::floor(device[0].Y);
}

}  // namespace

std::recursive_mutex& RichTextLock() {
  static std::recursive_mutex lock;
  return lock;
}

// --- Creation

void TTextMetaClass::CreatingMouseDown(const TMouseRecord& /*mouse*/, TShapePointList& /*points*/) const {}

void TTextMetaClass::CreatingMouseMove(const TMouseRecord& /*mouse*/, TShapePointList& /*points*/) const {}

void TTextMetaClass::CreatingMouseUp(const TMouseRecord& mouse, TShapePointList& points, bool& cancelled,
                                     bool& finished) const {
  if (mouse.Button != mbRight && points.Count() == 0) {
    const float x = static_cast<float>(mouse.X), y = static_cast<float>(mouse.Y);
    const gp::SizeF box = ClickBoxSize();
    points.AddXY(x, y);
    points.AddXY(x + box.Width, y);
    points.AddXY(x + box.Width, y + box.Height);
    points.AddXY(x, y + box.Height);
  }
  TBaseRectMetaClass::CreatingMouseUp(mouse, points, cancelled, finished);  // the right button cancels
}

void TTextMetaClass::DrawCreating(gp::Graphics& graphics, TShapePointList& points, const gp::Pen& pen,
                                  const gp::Brush& brush, const TRuvoDesignData& design) const {
  TBaseRectMetaClass::DrawCreating(graphics, points, pen, brush, design);
  gp::RectF rect{};
  if (points.Count() >= 2) DrawDragRect(points, graphics, false, 0, rect);
}

// --- TTextMeta

ZORV_PUBLISHED(TTextMeta, prop("RTFGraphic", &Self::RTFGraphic))
BOARD_META_CLASS(TTextMeta, TTextMetaClass)

TTextMeta::TTextMeta(TContainer* owner) : TBaseRectMeta(owner), rtfGraphic_(std::make_unique<TRuvoRTFGraphic>()) {
  AntiAlias = false;
}

void TTextMeta::Draw(gp::Graphics& graphics, std::uint32_t /*flags*/) {
  std::lock_guard lock(RichTextLock());
  if (alpha_ == 0 || rtfGraphic_->RTF().empty()) return;
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 4) return;  // a document's box without its corners
  const gp::RectF bounds = points.GetBounds(-1);
  // Corners come from documents: rounded far out they saturate, so their difference is taken
  // where it cannot overflow.
  auto span = [](float from, float to) {
    return static_cast<long double>(zorv::RoundHalfEven(to)) - static_cast<long double>(zorv::RoundHalfEven(from));
  };
  const long double width = span(bounds.X, bounds.X + bounds.Width);
  const long double height = span(bounds.Y, bounds.Y + bounds.Height);
  if (width <= 0 || height <= 0 || width > TRuvoRTFGraphic::kMaxPicturePixels ||
      height > TRuvoRTFGraphic::kMaxPicturePixels)
    return;
  const gp::Bitmap& image = rtfGraphic_->GetImage(static_cast<int>(width), static_cast<int>(height), alpha_);
  const gp::Rect ink = rtfGraphic_->InkBounds();
  if (ink.Width > 0) {
    const std::array<gp::PointF, 3> corners{points.GetPointAt(0), points.GetPointAt(1), points.GetPointAt(3)};
    zorv::TZorvGDIPfn::SetInterpolation(graphics, true);
    if (DrawnOneToOne(graphics, corners, static_cast<float>(width), static_cast<float>(height))) {
      // Only the inked part, where it lies in the box: the rest is transparent and leaves the
      // page as it is.
      const gp::RectF part{static_cast<float>(ink.X), static_cast<float>(ink.Y), static_cast<float>(ink.Width),
                           static_cast<float>(ink.Height)};
      // Text in one opaque colour fills that colour through its mask (a byte a pixel instead
      // of four); the graphics refuses where that would not be exact.
      const std::optional<gp::OneColourMask>& mask = rtfGraphic_->InkMask();
      if (!mask || !graphics.fillAlphaMask(mask->colour, mask->mask, {corners[0].X + part.X, corners[0].Y + part.Y}))
        graphics.drawImage(image, {corners[0].X + part.X, corners[0].Y + part.Y, part.Width, part.Height}, part);
    } else {
      graphics.drawImage(image, corners, {0, 0, static_cast<float>(width), static_cast<float>(height)});
    }
  }
  rtfGraphic_->DropLargePicture();
}

std::optional<gp::RectF> TTextMeta::DrawnBounds() const {
  const TShapePointList& points = *PaintPoints();
  if (points.Count() < 4) return gp::RectF{};
  const gp::PointF p0 = points.GetPointAt(0), p1 = points.GetPointAt(1), p3 = points.GetPointAt(3);
  const std::array<gp::PointF, 4> corners{p0, p1, p3, gp::PointF{p1.X + p3.X - p0.X, p1.Y + p3.Y - p0.Y}};
  // The picture is as wide and high as the box rounded, and smoothed at its edges.
  return GrowRect(zorv::TZorvGDIPfn::PointsBounds(corners), 2);
}

void TTextMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseRectMeta::AssignDesignData(designData, points);
  rtfGraphic_->LoadRTF(designData.InsertTemplate()->Stream);
}

void TTextMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  if (PaintPoints()->Count() == 0) return;
  region.combine(PaintPoints()->GetBounds(-1), gp::CombineModeUnion);
}

void TTextMeta::LoadFromXmlNode(platform::XmlNode node) {
  TBaseRectMeta::LoadFromXmlNode(node);
  std::string own;
  try {
    own = node.BinaryString();
  } catch (const platform::EXmlError&) {
    return;  // content that is no Base64 is no RTF: the child's stays
  }
  if (!own.empty()) rtfGraphic_->LoadRTF(std::move(own));
}

void RegisterTextMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TTextMeta::MetaClassInfo());
  list.Register(TSubjectSymbolMeta::MetaClassInfo());
  list.Register(THandRecogShowMeta::MetaClassInfo());
}

}  // namespace boardctrl
