#include "boardctrl/model/frame_metas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/brush_ex.h"
#include "base/float_compare.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/board_host.h"
#include "boardctrl/model/document_paths.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_states.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/image.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

// --- TMetaFrame

TMetaFrame::TMetaFrame(TBaseFrameMeta* meta) : meta_(meta) {}

TMetaFrame::~TMetaFrame() {
  if (meta_) meta_->frame_ = nullptr;
}

void RegisterFrameClass(const TMetaClass& metaClass, TMetaFrameClass frameClass) {
  const auto* frames = dynamic_cast<const TFrameMetaClass*>(&metaClass);
  ZORV_ASSERT(frames != nullptr, "a frame class is registered for a media meta class only");
  frames->frameClass_ = frameClass;
}

// --- TBaseFrameMeta

ZORV_PUBLISHED(TBaseFrameMeta)
BOARD_META_BASE_CLASS(TBaseFrameMeta, TFrameMetaClass)

TBaseFrameMeta::TBaseFrameMeta(TContainer* owner, const TMetaClass& metaClass)
    : TBaseRectMeta(owner),
      frameClass_(static_cast<const TFrameMetaClass&>(metaClass).FrameClass()),
      snapshot_(std::make_unique<gp::Bitmap>(0, 0)),
      hatchBrush_(std::make_unique<zorv::TZorvBrushEx>()) {
  ZORV_ASSERT(frameClass_ != nullptr,
              "no frame class for a media meta: the program calls boardctrl/ui's RegisterMediaFrames before it makes a board");
  hatchBrush_->SetBrushType(gp::BrushTypeHatchFill);
  hatchBrush_->SetHatchStyle(gp::HatchStyleBackwardDiagonal);
  makeFrame();
}

TBaseFrameMeta::~TBaseFrameMeta() { freeFrame(); }

void TBaseFrameMeta::freeFrame() {
  if (!frame_) return;
  frame_->meta_ = nullptr;
  delete frame_;
  frame_ = nullptr;
}

void TBaseFrameMeta::makeFrame() {
  // The canvas of the meta's own board (a meta on no board's page yet, one being loaded or
  // copied, that of the board it is made for).
  TRuvoDesignData* design = BoardDesignData();
  platform::TObject* canvas = design ? design->GetCanvas() : nullptr;
  ZORV_ASSERT(canvas != nullptr, "a media frame needs the board canvas");
  frame_ = frameClass_(canvas, *this);
  frameCanvas_ = canvas;
}

void TBaseFrameMeta::SetSnapshot(const gp::Bitmap& pixels) {
  auto shot = std::make_unique<gp::Bitmap>(pixels.width(), pixels.height());
  if (!pixels.isEmpty()) {
    shot->copyPixelsFrom(pixels);
    // The window's pixels are what the screen showed: nothing of the page shows through.
    const gp::BitmapLock lock = shot->lockBits();
    for (int y = 0; y < lock.height(); ++y)
      for (std::uint32_t* p = lock.row(y), *end = p + lock.width(); p != end; ++p) *p |= 0xFF000000u;
  }
  snapshot_ = std::move(shot);
}

void TBaseFrameMeta::LoadMedia() {
  if (frame_) frame_->LoadMedia();
}

void TBaseFrameMeta::FollowBoard() {
  TBoardHost* host = Host();
  if (!host) return;
  platform::TObject* canvas = host->Pens().Designs().Current().GetCanvas();
  if (!canvas || (frame_ && frameCanvas_ == canvas)) return;
  TBaseFrameMeta::ShowFrame();
  LoadMedia();
}

void TBaseFrameMeta::ShowFrame() {
  freeFrame();
  makeFrame();
  // The new frame stands where the meta is, not where a new form starts.
  if (PaintPoints()->Count() > 0) fitFrame(TBaseRectMeta::CalcShape());
}

gp::RectF TBaseFrameMeta::CalcShape() {
  const gp::RectF bounds = TBaseRectMeta::CalcShape();
  fitFrame(bounds);
  return bounds;
}

void TBaseFrameMeta::fitFrame(const gp::RectF& bounds) {
  if (!frame_) return;
  // A document may put a meta anywhere a float reaches: the frame's edges are held within
  // +-2^30, far past any screen, so that the screen positions of what the frame holds stay
  // within the integer range too.
  constexpr std::int64_t kHigh = std::int64_t{1} << 30, kLow = -kHigh;
  const auto edge = [&](float v) { return static_cast<int>(std::clamp<std::int64_t>(zorv::RoundHalfEven(v) + 16, kLow, kHigh)); };
  const auto extent = [&](float v, int from) {
    return static_cast<int>(std::clamp<std::int64_t>(zorv::RoundHalfEven(v) - 32, 0, kHigh - std::max(from, 0)));
  };
  const int left = edge(bounds.X), top = edge(bounds.Y);
  const TFrameBounds placed{left, top, extent(bounds.Width, left), extent(bounds.Height, top)};
  if (placed == frame_->FrameBounds()) return;
  frame_->SetFrameBounds(placed);
  frame_->FitControl();
}

gp::RectF TBaseFrameMeta::snapshotRect() const {
  const gp::RectF bounds = PaintPoints()->GetBounds(-1);
  return {bounds.X + 16, bounds.Y + 16, bounds.Width - 32, bounds.Height - 32};
}

void TBaseFrameMeta::Draw(gp::Graphics& graphics, std::uint32_t flags) {
  TBaseRectMeta::Draw(graphics, flags);
  const gp::RectF inset = snapshotRect();
  if (frame_) frame_->MetaChanged();
  if (snapshot_->isEmpty() || inset.Width <= 0 || inset.Height <= 0) return;
  graphics.drawImage(*snapshot_, inset);
}

std::optional<gp::RectF> TBaseFrameMeta::DrawnBounds() const {
  const gp::RectF inset = snapshotRect();
  // Drawing the frame takes the player's snapshot: until it has one, every paint draws it.
  if (snapshot_->isEmpty()) return std::nullopt;
  if (inset.Width <= 0 || inset.Height <= 0) return gp::RectF{};
  // A stretched picture's edges are smoothed a pixel past its rectangle.
  return GrowRect(inset, 1);
}

void TBaseFrameMeta::GetHitRegion(gp::Region& region, bool includeFill) {
  TBaseRectMeta::GetHitRegion(region, includeFill);
  region.unite(gp::Region(TBaseRectMeta::CalcShape()));
}

void TBaseFrameMeta::SaveToXmlNode(platform::XmlNode node) {
  std::string* name = MediaFileName();
  if (!name || name->empty()) return TBaseRectMeta::SaveToXmlNode(node);
  const std::string held = *name;
  *name = DocumentRelativePath(held);
  try {
    TBaseRectMeta::SaveToXmlNode(node);
  } catch (...) {
    *name = held;
    throw;
  }
  *name = held;
}

void TBaseFrameMeta::LoadFromXmlNode(platform::XmlNode node) {
  TBaseRectMeta::LoadFromXmlNode(node);
  if (std::string* name = MediaFileName()) *name = ExpandDocumentPath(*name);
  LoadMedia();
}

// --- The five metas

ZORV_PUBLISHED(TFlashMeta, prop("FileName", &Self::FileName))
BOARD_META_CLASS(TFlashMeta, TFrameMetaClass)

TFlashMeta::TFlashMeta(TContainer* owner) : TBaseFrameMeta(owner, MetaClassInfo()) {}

void TFlashMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseFrameMeta::AssignDesignData(designData, points);
  FileName = designData.Formats()->FlashFileName;
  LoadMedia();
}

ZORV_PUBLISHED(TGifMeta, prop("FileName", &Self::FileName))
BOARD_META_CLASS(TGifMeta, TFrameMetaClass)

TGifMeta::TGifMeta(TContainer* owner) : TBaseFrameMeta(owner, MetaClassInfo()) {}

void TGifMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseFrameMeta::AssignDesignData(designData, points);
  FileName = designData.Formats()->GifFileName;
  LoadMedia();
}

ZORV_PUBLISHED(TMovieMeta, prop("FileName", &Self::FileName, &Self::SetFileName))
BOARD_META_CLASS(TMovieMeta, TFrameMetaClass)

TMovieMeta::TMovieMeta(TContainer* owner) : TBaseFrameMeta(owner, MetaClassInfo()) {}

void TMovieMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseFrameMeta::AssignDesignData(designData, points);
  fileName_ = designData.Formats()->MovieFileName;
  LoadMedia();
}

void TMovieMeta::Assign(const platform::TPersistent* source) {
  TBaseFrameMeta::Assign(source);
  if (TMetaFrame* frame = Frame()) frame->FileNameAssigned();
}

void TMovieMeta::ShowFrame() {
  TBaseFrameMeta::ShowFrame();
  LoadMedia();
}

ZORV_PUBLISHED(TLabMeta)
BOARD_META_CLASS(TLabMeta, TFrameMetaClass)

TLabMeta::TLabMeta(TContainer* owner) : TBaseFrameMeta(owner, MetaClassInfo()) {}

ZORV_PUBLISHED(TCamorin)
BOARD_META_CLASS(TCamorin, TFrameMetaClass)

TCamorin::TCamorin(TContainer* owner) : TBaseFrameMeta(owner, MetaClassInfo()) {}

void RegisterFrameMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TFlashMeta::MetaClassInfo());
  list.Register(TGifMeta::MetaClassInfo());
  list.Register(TMovieMeta::MetaClassInfo());
  list.Register(TLabMeta::MetaClassInfo());
  list.Register(TCamorin::MetaClassInfo());
}

}  // namespace boardctrl
