#include "boardctrl/model/frame_metas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/brush_ex.h"
#include "base/float_compare.h"
#include "base/str_fn.h"
#include "boardctrl/model/design_data.h"
#include "boardctrl/model/board_host.h"
#include "boardctrl/model/document_paths.h"
#include "boardctrl/model/formats.h"
#include "boardctrl/model/media_frames.h"
#include "boardctrl/model/meta_class_list.h"
#include "boardctrl/model/pen_states.h"
#include "platform/assert.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/graphics.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

// --- TBaseMetaFrame

ZORV_PUBLISHED(TBaseMetaFrame)

TBaseMetaFrame::TBaseMetaFrame(vcl::TComponent* owner, TBaseFrameMeta* meta) : zorv::TBaseForm(owner), meta_(meta) {
  SetBorderStyle(vcl::bsNone);
  if (auto* canvas = dynamic_cast<vcl::TWinControl*>(owner)) SetParent(canvas);
  std::string name = "A" + zorv::TZorvStrfn::NewGUIDText();
  std::erase_if(name, [](char c) { return c == '{' || c == '}' || c == '-'; });
  SetName(name);
  SetVisible(false);
  SetDoubleBuffered(true);
}

TBaseMetaFrame::~TBaseMetaFrame() {
  if (meta_) meta_->frame_ = nullptr;
}

void TBaseMetaFrame::TakeSnapshot() {
  const vcl::TControl* control = HostedControl();
  if (!control || !meta_) return;
  const vcl::TCustomForm* mainForm = vcl::Application().MainForm();
  if (!mainForm) return;
  int x = 0, y = 0;
  control->ClientToScreen(x, y);
  // A frame reaching past the main form would copy what lies outside it.
  const vcl::TRect main = mainForm->BoundsRect();
  if (std::int64_t{x} + Width() > main.Right || std::int64_t{y} + Height() > main.Bottom) return;
  const gp::Bitmap* pixels = Surface();
  if (!pixels) return;
  // A frame partly out of the canvas's view has pixels only for the part that can be seen:
  // the older snapshot stays.
  const vcl::TPoint origin = SurfaceOrigin();
  if (origin.X != 0 || origin.Y != 0 || pixels->width() != Width() || pixels->height() != Height()) return;
  meta_->snapshot_->SetRaster(*pixels, vcl::pfDevice);
}

// --- TBaseFrameMeta

ZORV_PUBLISHED(TBaseFrameMeta)
BOARD_META_BASE_CLASS(TBaseFrameMeta, TFrameMetaClass)

TBaseFrameMeta::TBaseFrameMeta(TContainer* owner, TMetaFrameClass frameClass)
    : TBaseRectMeta(owner),
      frameClass_(frameClass),
      snapshot_(std::make_unique<vcl::TBitmap>()),
      hatchBrush_(std::make_unique<zorv::TZorvBrushEx>()) {
  hatchBrush_->SetBrushType(gp::BrushTypeHatchFill);
  hatchBrush_->SetHatchStyle(gp::HatchStyleBackwardDiagonal);
  makeFrame();
}

TBaseFrameMeta::~TBaseFrameMeta() {
  if (frame_) {
    frame_->meta_ = nullptr;
    delete frame_;
  }
}

void TBaseFrameMeta::makeFrame() {
  // The canvas of the meta's own board (a meta on no board's page yet, one being loaded or
  // copied, that of the board it is made for).
  TRuvoDesignData* design = BoardDesignData();
  vcl::TWinControl* canvas = design ? design->GetCanvas() : nullptr;
  ZORV_ASSERT(canvas != nullptr, "a media frame needs the board canvas");
  frame_ = frameClass_(canvas, *this);
  frame_->Show();
}

void TBaseFrameMeta::FollowBoard() {
  TBoardHost* host = Host();
  if (!host) return;
  vcl::TWinControl* canvas = host->Pens().Designs().Current().GetCanvas();
  if (!canvas || (frame_ && frame_->Owner() == canvas)) return;
  TBaseFrameMeta::ShowFrame();
  LoadMedia();
}

void TBaseFrameMeta::ShowFrame() {
  if (frame_) {
    frame_->meta_ = nullptr;
    delete frame_;
    frame_ = nullptr;
  }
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
  const int width = extent(bounds.Width, left), height = extent(bounds.Height, top);
  if (left == frame_->Left() && top == frame_->Top() && width == frame_->Width() && height == frame_->Height()) return;
  frame_->SetBounds(left, top, width, height);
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
  if (snapshot_->Empty() || inset.Width <= 0 || inset.Height <= 0) return;
  graphics.drawImage(snapshot_->Raster(), inset);
}

std::optional<gp::RectF> TBaseFrameMeta::DrawnBounds() const {
  const gp::RectF inset = snapshotRect();
  // Drawing the frame takes the player's snapshot: until it has one, every paint draws it.
  if (snapshot_->Empty()) return std::nullopt;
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

TFlashMeta::TFlashMeta(TContainer* owner) : TBaseFrameMeta(owner, &TFlashMetaFrame::Create) {}

void TFlashMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseFrameMeta::AssignDesignData(designData, points);
  FileName = designData.Formats()->FlashFileName;
  LoadMedia();
}

void TFlashMeta::LoadMedia() {
  if (auto* frame = dynamic_cast<TFlashMetaFrame*>(Frame())) frame->LoadMovie();
}

ZORV_PUBLISHED(TGifMeta, prop("FileName", &Self::FileName))
BOARD_META_CLASS(TGifMeta, TFrameMetaClass)

TGifMeta::TGifMeta(TContainer* owner) : TBaseFrameMeta(owner, &TGifMetaFrame::Create) {}

void TGifMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseFrameMeta::AssignDesignData(designData, points);
  FileName = designData.Formats()->GifFileName;
  LoadMedia();
}

void TGifMeta::LoadMedia() {
  if (auto* frame = dynamic_cast<TGifMetaFrame*>(Frame())) frame->LoadGif();
}

ZORV_PUBLISHED(TMovieMeta, prop("FileName", &Self::FileName, &Self::SetFileName))
BOARD_META_CLASS(TMovieMeta, TFrameMetaClass)

TMovieMeta::TMovieMeta(TContainer* owner) : TBaseFrameMeta(owner, &TMovieMetaFrame::Create) {}

void TMovieMeta::AssignDesignData(TRuvoDesignData& designData, TShapePointList& points) {
  TBaseFrameMeta::AssignDesignData(designData, points);
  fileName_ = designData.Formats()->MovieFileName;
  LoadMedia();
}

void TMovieMeta::Assign(const platform::TPersistent* source) {
  TBaseFrameMeta::Assign(source);
  if (auto* frame = dynamic_cast<TMovieMetaFrame*>(Frame()); frame && frame->Player()) {
    try {
      frame->Player()->SetURL(fileName_);
    } catch (...) {
      // A player that refuses the name keeps what it had.
    }
  }
}

void TMovieMeta::ShowFrame() {
  TBaseFrameMeta::ShowFrame();
  LoadMedia();
}

void TMovieMeta::LoadMedia() {
  if (auto* frame = dynamic_cast<TMovieMetaFrame*>(Frame())) frame->LoadMovie();
}

ZORV_PUBLISHED(TLabMeta)
BOARD_META_CLASS(TLabMeta, TFrameMetaClass)

TLabMeta::TLabMeta(TContainer* owner) : TBaseFrameMeta(owner, &TLabMetaFrame::Create) {}

ZORV_PUBLISHED(TCamorin)
BOARD_META_CLASS(TCamorin, TFrameMetaClass)

TCamorin::TCamorin(TContainer* owner) : TBaseFrameMeta(owner, &TCamorinMetaFrame::Create) {}

void RegisterFrameMetas() {
  TMetaClassList& list = GetMetaClassList();
  list.Register(TFlashMeta::MetaClassInfo());
  list.Register(TGifMeta::MetaClassInfo());
  list.Register(TMovieMeta::MetaClassInfo());
  list.Register(TLabMeta::MetaClassInfo());
  list.Register(TCamorin::MetaClassInfo());
}

}  // namespace boardctrl
