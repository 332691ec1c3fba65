#include "boardctrl/model/page_reveal.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "base/gdip_fn.h"
#include "boardctrl/model/board_resources.h"
#include "platform/gdiplus/graphics.h"
#include "platform/class_info.h"

namespace boardctrl {

namespace gp = platform::gdiplus;
namespace win = platform::win;

namespace {

constexpr int kPartNone = 0;
constexpr int kPartMove = 9;
constexpr int kLeftHandle = 0, kTopHandle = 1, kRightHandle = 2, kBottomHandle = 3;
// Cover edges from a document may lie anywhere; this far outside the control they are off it.
constexpr std::int64_t kEdgeMargin = std::int64_t{1} << 16;

gp::Bitmap handleImage(int id) {
  if (auto bytes = FindBoardBitmap(id)) return gp::Bitmap::decode(*bytes);
  return gp::Bitmap(0, 0);
}

std::int32_t toInt32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool isBoardCursor(int cursor) { return (cursor >= 300 && cursor <= 303) || cursor == 310; }

bool isEmpty(const win::Rect& r) { return r.width() <= 0 || r.height() <= 0; }

// The smallest rectangle holding both (an empty one adds nothing).
win::Rect unite(const win::Rect& a, const win::Rect& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// A picture's size on a 96-dpi screen; a picture without a resolution is drawn at its pixel size.
float screenSize(int pixels, float dpi) {
  return std::isfinite(dpi) && dpi > 0 ? std::round(pixels * 96.0f / dpi) : static_cast<float>(pixels);
}

bool AllOpaque(const std::vector<std::uint32_t>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p >> 24 == 255; });
}

bool edgeMoves(int part, std::initializer_list<int> parts) { return std::find(parts.begin(), parts.end(), part) != parts.end(); }

}  // namespace

ZORV_PUBLISHED(TBaseReveal,
               prop("BkGraphicPos", &Self::BkGraphicPos),
               prop("RevealAlpha", &Self::GetRevealAlpha, &Self::SetRevealAlpha),
               prop("RevealB", &Self::RevealB),
               prop("RevealColor", &Self::GetRevealColor, &Self::SetRevealColor),
               prop("RevealL", &Self::RevealL),
               prop("RevealOn", &Self::GetRevealOn, &Self::SetRevealOn),
               prop("RevealR", &Self::RevealR),
               prop("RevealT", &Self::RevealT))
ZORV_PUBLISHED(TFileBkReveal, prop("BkGraphicFile", &Self::GetBkGraphicFile, &Self::SetBkGraphicFile))
ZORV_PUBLISHED(TPicBkReveal, prop("BkGraphic", &Self::BkGraphic, &Self::SetBkGraphic))

TBaseReveal::TBaseReveal()
    : coverBrush_(gp::Brush::solid(coverColor_)),
      pictureBrush_(std::make_unique<zorv::TZorvBrushEx>()),
      handles_{handleImage(101), handleImage(102), handleImage(103), handleImage(104)} {
  pictureBrush_->SetBrushType(gp::BrushTypeTextureFill);
  // The brush hears of every change of its picture.
  pictureBrush_->OnChange = [this](platform::TObject*) {
    scaledPictures_.clear();
    roughPicture_ = {};
  };
}

TBaseReveal::~TBaseReveal() = default;

void TBaseReveal::SetRevealAlpha(std::uint8_t alpha) {
  if (alpha == GetRevealAlpha()) return;
  coverColor_ = (static_cast<ARGB>(alpha) << 24) | (coverColor_ & 0x00FFFFFF);
  coverBrush_ = gp::Brush::solid(coverColor_);
  if (surface_) surface_->Invalidate();
}

std::uint32_t TBaseReveal::GetRevealColor() const {
  const std::uint32_t r = (coverColor_ >> 16) & 0xFF, g = (coverColor_ >> 8) & 0xFF, b = coverColor_ & 0xFF;
  return r | (g << 8) | (b << 16);
}

void TBaseReveal::SetRevealColor(std::uint32_t colorRef) {
  colorRef &= 0x00FFFFFF;
  if (colorRef == GetRevealColor()) return;
  const ARGB r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
  coverColor_ = (coverColor_ & 0xFF000000) | (r << 16) | (g << 8) | b;
  coverBrush_ = gp::Brush::solid(coverColor_);
  if (surface_) surface_->Invalidate();
}

void TBaseReveal::SetRevealOn(bool value) {
  revealOn_ = value;
  // A cover switched on waits for a press on a part: were it left dragging, plain mouse moves
  // would drag the edges grabbed last and the first click would only end that.
  StopDragging();
  if (surface_) surface_->Invalidate();
}

int TBaseReveal::HitTest(int x, int y) const {
  if (!surface_) return kPartNone;
  const std::int64_t W = surface_->ClientWidth(), H = surface_->ClientHeight();
  const std::int64_t L = RevealL, T = RevealT, R = RevealR, B = RevealB;
  const std::int64_t lw = handles_[kLeftHandle].width(), th = handles_[kTopHandle].height();
  const std::int64_t rw = handles_[kRightHandle].width(), bh = handles_[kBottomHandle].height();
  const auto within = [](std::int64_t v, std::int64_t from, std::int64_t to) { return v >= from && v < to; };
  const bool left = within(x, L, L + lw) && within(y, T, H - B);
  const bool top = within(x, L, W - R) && within(y, T, T + th);
  const bool right = within(x, W - R - rw, W - R) && within(y, T, H - B);
  const bool bottom = within(x, L, W - R) && within(y, H - B - bh, H - B);
  if (left && top) return 2;
  if (left && bottom) return 8;
  if (left) return 1;
  if (right && top) return 4;
  if (right && bottom) return 6;
  if (right) return 5;
  if (top) return 3;
  if (bottom) return 7;
  if (within(x, L + lw, W - R - rw) && within(y, T + th, H - B - bh)) return kPartMove;
  return kPartNone;
}

bool TBaseReveal::Contains(int x, int y) const {
  if (!surface_) return false;
  const std::int64_t W = surface_->ClientWidth(), H = surface_->ClientHeight();
  return RevealL < x && x < W - RevealR && RevealT < y && y < H - RevealB;
}

int TBaseReveal::CursorOfPart(int part) const {
  switch (part) {
    case 1:
    case 5: return 301;
    case 2:
    case 6: return 302;
    case 4:
    case 8: return 303;
    case 3:
    case 7: return 300;
    case kPartMove: return 310;
    default: return savedCursor_;
  }
}

void TBaseReveal::MouseDown(TMouseButton, int x, int y) {
  if (!surface_) return;
  if (dragging_) {
    StopDragging();
    return;
  }
  part_ = HitTest(x, y);
  if (part_ == kPartNone) return;
  downX_ = lastX_ = x;
  downY_ = lastY_ = y;
  dragging_ = true;
}

void TBaseReveal::MouseMove(int x, int y) {
  if (!surface_) return;
  if (dragging_) {
    // Only what the cover covered or covers now is painted again: the rest of the control
    // already shows what it should.
    const win::Rect before = DrawnBounds(Cover());
    DragEdges(x - lastX_, y - lastY_);
    lastX_ = x;
    lastY_ = y;
    const win::Rect changed = unite(before, DrawnBounds(Cover()));
    if (!isEmpty(changed)) {
      surface_->Invalidate(changed);
      surface_->Update();
    }
    return;
  }
  if (!isBoardCursor(surface_->Cursor())) savedCursor_ = surface_->Cursor();
  surface_->SetCursor(CursorOfPart(HitTest(x, y)));
}

void TBaseReveal::MouseUp(TMouseButton button, int x, int y) {
  if (!surface_) return;
  if (button == mbLeft) StopDragging();
  if (button == mbRight && HitTest(x, y) != kPartNone) {
    revealOn_ = false;
    StopDragging();
    surface_->SetCursor(savedCursor_);
    surface_->Invalidate();
  }
}

void TBaseReveal::StopDragging() {
  dragging_ = false;
  steadyDraws_ = 0;
  if (!roughShown_) return;
  roughShown_ = false;
  if (surface_) surface_->Invalidate(DrawnBounds(Cover()));
}

void TBaseReveal::DragEdges(int dx, int dy) {
  const std::int64_t W = surface_->ClientWidth(), H = surface_->ClientHeight();
  const std::int64_t hw = std::max(handles_[kTopHandle].width(), handles_[kBottomHandle].width());
  const std::int64_t vh = std::max(handles_[kLeftHandle].height(), handles_[kRightHandle].height());
  // In 64 bits: edges loaded from a document may lie anywhere in 32.
  std::int64_t L = RevealL, T = RevealT, R = RevealR, B = RevealB;
  if (edgeMoves(part_, {1, 2, 8, kPartMove})) L = std::min(std::max<std::int64_t>(0, L + dx), W - R - hw);
  if (edgeMoves(part_, {2, 3, 4, kPartMove})) T = std::min(std::max<std::int64_t>(0, T + dy), H - B - vh);
  if (edgeMoves(part_, {4, 5, 6, kPartMove})) R = std::min(std::max<std::int64_t>(0, R - dx), W - L - hw);
  if (edgeMoves(part_, {6, 7, 8, kPartMove})) B = std::min(std::max<std::int64_t>(0, B - dy), H - T - vh);
  RevealL = toInt32(L);
  RevealT = toInt32(T);
  RevealR = toInt32(R);
  RevealB = toInt32(B);
}

TBaseReveal::CoverRect TBaseReveal::Cover() const {
  const std::int64_t W = surface_->ClientWidth(), H = surface_->ClientHeight();
  // Each edge is kept within a margin around the control: what shows of the cover stays the
  // same, and the drawing never meets coordinates the rasteriser cannot hold.
  const auto within = [](std::int64_t edge, std::int64_t size) {
    return std::clamp(edge, -kEdgeMargin, size + kEdgeMargin);
  };
  const std::int64_t left = within(RevealL, W), right = within(W - RevealR, W);
  const std::int64_t top = within(RevealT, H), bottom = within(H - RevealB, H);
  return {left, top, right - left, bottom - top};
}

win::Rect TBaseReveal::DrawnBounds(const CoverRect& cover) const {
  if (cover.empty()) return {};
  std::int64_t reach = 0;
  for (const gp::Bitmap& handle : handles_) reach = std::max<std::int64_t>({reach, handle.width(), handle.height()});
  const std::int64_t W = surface_->ClientWidth(), H = surface_->ClientHeight();
  const auto within = [](std::int64_t v, std::int64_t size) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, size)); };
  // Within the surface, so the rectangle is empty or whole.
  const win::Rect drawn{within(cover.x - reach, W), within(cover.y - reach, H),
                        within(cover.x + cover.width + reach, W), within(cover.y + cover.height + reach, H)};
  return isEmpty(drawn) ? win::Rect{} : drawn;
}

void TBaseReveal::Draw(gp::Graphics& graphics) {
  if (!surface_) return;
  const CoverRect cover = Cover();
  if (cover.empty()) return;  // edges meeting or crossing leave nothing covered
  // Within the caller's clip: a paint of a part of the control draws that part only (a
  // see-through cover drawn past it would darken what the control kept there twice).
  gp::GraphicsStateGuard state(graphics);
  graphics.resetTransform();
  const gp::RectF rect{static_cast<float>(cover.x), static_cast<float>(cover.y), static_cast<float>(cover.width),
                       static_cast<float>(cover.height)};
  if (Picture()->IsEmpty()) {
    graphics.fillRectangle(coverBrush_, rect);
  } else {
    graphics.setInterpolationMode(gp::InterpolationModeHighQualityBicubic);
    if (dragging_)
      if (const std::optional<PicturePlace> place = ScaledPlace(cover)) NoteDrawnSize(*place);
    gp::GraphicsStateGuard clipped(graphics);
    graphics.setClip(rect, gp::CombineModeIntersect);
    if (!DrawPictureOverColour(graphics, cover)) {
      graphics.fillRectangle(coverBrush_, rect);
      DrawPicture(graphics, cover);
    }
  }
  const auto place = [&](int index, std::int64_t x, std::int64_t y) {
    const gp::Bitmap& image = handles_[index];
    graphics.drawImage(image, gp::RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(image.width()),
                                        static_cast<float>(image.height())});
  };
  place(kLeftHandle, cover.x, cover.y + (cover.height - handles_[kLeftHandle].height()) / 2);
  place(kTopHandle, cover.x + (cover.width - handles_[kTopHandle].width()) / 2, cover.y);
  place(kRightHandle, cover.x + cover.width - handles_[kRightHandle].width(),
        cover.y + (cover.height - handles_[kRightHandle].height()) / 2);
  place(kBottomHandle, cover.x + (cover.width - handles_[kBottomHandle].width()) / 2,
        cover.y + cover.height - handles_[kBottomHandle].height());
}

std::optional<TBaseReveal::PicturePlace> TBaseReveal::ScaledPlace(const CoverRect& cover) const {
  const zorv::TZorvImageEx& picture = *Picture();
  const int pw = picture.GetWidth(), ph = picture.GetHeight();
  const gp::Rect coverRect{static_cast<int>(cover.x), static_cast<int>(cover.y), static_cast<int>(cover.width),
                           static_cast<int>(cover.height)};
  switch (BkGraphicPos) {
    case bgpFill: {
      // The part of the picture with the cover's proportions decides the scale, so the whole
      // picture covers the cover and the clip cuts the rest.
      const gp::Rect part = zorv::TZorvGDIPfn::CenterFitRect({0, 0, coverRect.Width, coverRect.Height}, {0, 0, pw, ph});
      if (part.Width <= 0 || part.Height <= 0) return std::nullopt;
      const double scale = static_cast<double>(coverRect.Width) / part.Width;
      const std::int64_t dw = std::llround(pw * scale), dh = std::llround(ph * scale);
      return PicturePlace{cover.x + cover.width / 2 - dw / 2, cover.y + cover.height / 2 - dh / 2, dw, dh};
    }
    case bgpFit: {
      const gp::Rect fit = zorv::TZorvGDIPfn::CenterFitRect({0, 0, pw, ph}, coverRect);
      return PicturePlace{fit.X, fit.Y, fit.Width, fit.Height};
    }
    case bgpStretch: return PicturePlace{cover.x, cover.y, cover.width, cover.height};
    default: return std::nullopt;
  }
}

bool TBaseReveal::DrawPictureOverColour(gp::Graphics& graphics, const CoverRect& cover) {
  const std::optional<PicturePlace> place = ScaledPlace(cover);
  if (!place || !CanKeepScaled(place->width, place->height)) return false;
  const auto rectOf = [](std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return gp::RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  };
  const gp::RectF coverRect = rectOf(cover.x, cover.y, cover.width, cover.height);
  PicturePlace at = *place;
  const ScaledPicture* kept = KeptNear(at);
  if (!kept && DrawsRoughly()) {
    // The colour only where the opaque picture leaves some of the cover.
    if (!RoughPicture().Opaque || !DrawRoughPicture(graphics, at)) return false;
    gp::GraphicsStateGuard around(graphics);
    graphics.setClip(rectOf(at.x, at.y, at.width, at.height), gp::CombineModeExclude);
    graphics.fillRectangle(coverBrush_, coverRect);
    return true;
  }
  if (!kept) kept = &KeptScaledPicture(graphics, at.width, at.height);
  if (kept->CoreInset < 0) return false;
  // Within the picture's opaque core its pixels are copied: no colour under them. Around it (the
  // cover's strips the picture leaves, the picture's see-through edge) the colour and the
  // picture over it, as drawing them in turn gives.
  const gp::RectF core = rectOf(at.x + kept->CoreInset, at.y + kept->CoreInset, at.width - 2 * kept->CoreInset,
                                at.height - 2 * kept->CoreInset);
  const int stride = kept->Width + 2 * kScaledMargin;
  const std::uint32_t* corePixels =
      kept->Pixels.data() + static_cast<std::size_t>(kScaledMargin + kept->CoreInset) * stride + kScaledMargin +
      kept->CoreInset;
  {
    gp::GraphicsStateGuard inside(graphics);
    graphics.setClip(core, gp::CombineModeIntersect);
    if (!graphics.drawPremultipliedAt(corePixels, static_cast<int>(core.Width), static_cast<int>(core.Height),
                                      {core.X, core.Y}, true, stride))
      return false;
  }
  gp::GraphicsStateGuard around(graphics);
  graphics.setClip(core, gp::CombineModeExclude);
  graphics.fillRectangle(coverBrush_, coverRect);
  if (!ComposeKept(graphics, *kept, at)) graphics.drawImage(Picture()->GetGPImage(), rectOf(at.x, at.y, at.width, at.height));
  return true;
}

void TBaseReveal::DrawPicture(gp::Graphics& graphics, const CoverRect& cover) {
  const zorv::TZorvImageEx& picture = *Picture();
  const gp::Image& image = picture.GetGPImage();
  const int pw = picture.GetWidth(), ph = picture.GetHeight();
  switch (BkGraphicPos) {
    case bgpFill:
    case bgpFit:
    case bgpStretch:
      if (const std::optional<PicturePlace> place = ScaledPlace(cover)) DrawScaledPicture(graphics, *place);
      break;
    case bgpTile: {
      // The texture tiles from the world origin: moving the world to the cover's corner
      // starts the tiles there.
      graphics.translateTransform(static_cast<float>(cover.x), static_cast<float>(cover.y));
      graphics.fillRectangle(pictureBrush_->GetGPBrush(),
                             {0, 0, static_cast<float>(cover.width), static_cast<float>(cover.height)});
      graphics.resetTransform();
      break;
    }
    case bgpCenter: {
      const float sw = screenSize(pw, picture.GetHorzResolution());
      const float sh = screenSize(ph, picture.GetVertResolution());
      const float cx = static_cast<float>(cover.x) + static_cast<float>(cover.width) / 2;
      const float cy = static_cast<float>(cover.y) + static_cast<float>(cover.height) / 2;
      graphics.drawImage(image, gp::RectF{std::round(cx - sw / 2), std::round(cy - sh / 2), sw, sh});
      break;
    }
  }
}

void TBaseReveal::DrawScaledPicture(gp::Graphics& graphics, const PicturePlace& at) {
  if (at.width <= 0 || at.height <= 0) return;
  const gp::RectF place{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.width),
                        static_cast<float>(at.height)};
  // A picture scaled far beyond the control (edges far off) is drawn as it is: only the part on
  // the control is scaled, and no bitmap that large is made.
  if (!CanKeepScaled(at.width, at.height)) {
    graphics.drawImage(Picture()->GetGPImage(), place);
    return;
  }
  PicturePlace near = at;
  const ScaledPicture* kept = KeptNear(near);
  if (!kept && DrawsRoughly() && DrawRoughPicture(graphics, at)) return;
  if (!kept) kept = &KeptScaledPicture(graphics, at.width, at.height);
  if (!ComposeKept(graphics, *kept, near)) graphics.drawImage(Picture()->GetGPImage(), place);
}

bool TBaseReveal::ComposeKept(gp::Graphics& graphics, const ScaledPicture& kept, const PicturePlace& at) {
  return graphics.drawPremultipliedAt(kept.Pixels.data(), kept.Width + 2 * kScaledMargin, kept.Height + 2 * kScaledMargin,
                                      {static_cast<float>(at.x - kScaledMargin), static_cast<float>(at.y - kScaledMargin)});
}

const TBaseReveal::ScaledPicture* TBaseReveal::KeptNear(PicturePlace& place) {
  auto kept = FindScaled(place.width, place.height);
  if (kept != scaledPictures_.end()) {
    std::rotate(scaledPictures_.begin(), kept, kept + 1);
    return &scaledPictures_.front();
  }
  if (!dragging_) return nullptr;
  // A filling picture's size follows the cover's proportions rounded to whole pixels: during a
  // drag one kept a pixel or two off is as good.
  for (const ScaledPicture& near : scaledPictures_)
    if (std::abs(near.Width - place.width) <= kNearPixels && std::abs(near.Height - place.height) <= kNearPixels) {
      place = {place.x + (place.width - near.Width) / 2, place.y + (place.height - near.Height) / 2, near.Width,
               near.Height};
      roughShown_ = true;
      return &near;
    }
  return nullptr;
}

bool TBaseReveal::CanKeepScaled(std::int64_t width, std::int64_t height) const {
  const std::int64_t room = std::int64_t{4} * std::max(1, surface_->ClientWidth()) * std::max(1, surface_->ClientHeight());
  return width > 0 && height > 0 && width * height <= room && width <= gp::kMaxDrawnBitmapSide &&
         height <= gp::kMaxDrawnBitmapSide;
}

std::vector<TBaseReveal::ScaledPicture>::iterator TBaseReveal::FindScaled(std::int64_t width, std::int64_t height) {
  return std::find_if(scaledPictures_.begin(), scaledPictures_.end(),
                      [&](const ScaledPicture& p) { return p.Width == width && p.Height == height; });
}

void TBaseReveal::NoteDrawnSize(const PicturePlace& place) {
  if (std::abs(steadySize_.width - place.width) <= 1 && std::abs(steadySize_.height - place.height) <= 1) {
    ++steadyDraws_;
  } else {
    steadySize_ = place;
    steadyDraws_ = 1;
  }
}

const TBaseReveal::ScaledPicture& TBaseReveal::KeptScaledPicture(gp::Graphics& graphics, std::int64_t width,
                                                                 std::int64_t height) {
  // A filling picture's size follows the cover's proportions rounded to whole pixels, so a drag
  // along one edge brings a pixel more and a pixel less in turn: the last few sizes are kept.
  auto kept = FindScaled(width, height);
  if (kept == scaledPictures_.end()) {
    if (scaledPictures_.size() == kScaledPicturesKept) scaledPictures_.pop_back();
    // Scaled as it is drawn at its place, whole pixels apart, with a margin for the smoothing's
    // spill past the picture's edges.
    const int w = static_cast<int>(width) + 2 * kScaledMargin, h = static_cast<int>(height) + 2 * kScaledMargin;
    ScaledPicture scaled{static_cast<int>(width), static_cast<int>(height),
                         std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0)};
    gp::Bitmap pixels = gp::Bitmap::premultipliedOver(scaled.Pixels.data(), w, h);
    {
      gp::Graphics scaling(pixels);
      scaling.setInterpolationMode(graphics.interpolationMode());
      scaling.drawImage(Picture()->GetGPImage(),
                        gp::RectF{kScaledMargin, kScaledMargin, static_cast<float>(width), static_cast<float>(height)});
    }
    scaled.CoreInset = OpaqueCoreInset(scaled);
    kept = scaledPictures_.insert(scaledPictures_.begin(), std::move(scaled));
  } else if (kept != scaledPictures_.begin()) {
    std::rotate(scaledPictures_.begin(), kept, kept + 1);
    kept = scaledPictures_.begin();
  }
  return *kept;
}

int TBaseReveal::OpaqueCoreInset(const ScaledPicture& scaled) {
  const int stride = scaled.Width + 2 * kScaledMargin;
  // Whether every alpha within the picture's own rectangle, `inset` pixels in, is 255.
  const auto opaqueWithin = [&](int inset) {
    for (int y = inset; y < scaled.Height - inset; ++y) {
      const auto row = scaled.Pixels.begin() + static_cast<std::ptrdiff_t>(kScaledMargin + y) * stride + kScaledMargin;
      if (!std::all_of(row + inset, row + scaled.Width - inset, [](std::uint32_t p) { return p >> 24 == 255; }))
        return false;
    }
    return true;
  };
  for (int inset = 0; inset <= kMaxCoreInset && 2 * inset < std::min(scaled.Width, scaled.Height); ++inset)
    if (opaqueWithin(inset)) return inset;
  return -1;
}

const TBaseReveal::ScaledPicture& TBaseReveal::RoughPicture() {
  if (roughPicture_.Pixels.empty()) {
    // At most half the control's size each way: each move reads a row of this copy per row drawn,
    // and a picture the size of the screen would be read whole (8 MB at 1080p) at every move. Half
    // as sharp only while the edge moves; the release draws the picture smoothly again.
    const zorv::TZorvImageEx& picture = *Picture();
    const int w = std::clamp(picture.GetWidth(), 1, std::max(1, surface_->ClientWidth() / 2));
    const int h = std::clamp(picture.GetHeight(), 1, std::max(1, surface_->ClientHeight() / 2));
    roughPicture_ = {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0)};
    gp::Bitmap pixels = gp::Bitmap::premultipliedOver(roughPicture_.Pixels.data(), w, h);
    gp::Graphics copying(pixels);
    copying.setInterpolationMode(gp::InterpolationModeNearestNeighbor);
    copying.drawImage(picture.GetGPImage(), gp::RectF{0, 0, static_cast<float>(w), static_cast<float>(h)});
    roughPicture_.Opaque = AllOpaque(roughPicture_.Pixels);
  }
  return roughPicture_;
}

bool TBaseReveal::DrawRoughPicture(gp::Graphics& graphics, const PicturePlace& at) {
  const ScaledPicture& rough = RoughPicture();
  if (!graphics.drawNearestScaled(rough.Pixels.data(), rough.Width, rough.Height,
                                  {static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.width),
                                   static_cast<int>(at.height)},
                                  rough.Opaque))
    return false;
  roughShown_ = true;
  return true;
}

TFileBkReveal::FileStamp TFileBkReveal::StampOf(const std::string& fileName) {
  std::error_code error;
  FileStamp stamp;
  if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error)) return stamp;
  stamp.Exists = true;
  stamp.Size = std::filesystem::file_size(fileName, error);
  stamp.Time = std::filesystem::last_write_time(fileName, error).time_since_epoch().count();
  return stamp;
}

void TFileBkReveal::SetBkGraphicFile(const std::string& fileName) {
  const FileStamp stamp = StampOf(fileName);
  if (platform::SameText(fileName, bkGraphicFile_) && stamp == stamp_) return;
  bkGraphicFile_ = fileName;
  stamp_ = stamp;
  Picture()->Clear();
  try {
    if (!fileName.empty() && std::filesystem::exists(fileName)) Picture()->LoadFromFile(fileName);
  } catch (...) {
    Picture()->Clear();  // an unreadable file leaves the cover without a picture
  }
}

}  // namespace boardctrl
