#include "screen_mark_form.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <stdexcept>

#include "base/common_fn.h"
#include "platform/debug_output.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/region.h"
#include "platform/utf.h"
#include "platform/vcl/color.h"
#include "platform/win/screen.h"

namespace hubdeck {

ZORV_PUBLISHED(TScreenMarkForm)

namespace {

namespace gp = platform::gdiplus;
namespace win = platform::win;

constexpr gp::ARGB kBandColor = 0xFFFF0000;
constexpr float kBandWidth = 3.0f;
// How far the band's pixels reach beyond its rectangle: half its width and the smoothed edge.
constexpr int kBandReach = 4;
// Where the second label starts, from the surface's right edge.
constexpr int kLabelRightOffset = 100;

void fill(gp::Bitmap* picture, gp::ARGB color) {
  if (picture && !picture->isEmpty()) gp::Graphics(*picture).clear(color);
}

gp::Rect toRect(const vcl::TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

// Copies `area` of the picture `from` draws on onto the same place of the one `to` draws on
// (within its clip), as the pixels are, at the area's cost.
void copyArea(gp::Graphics& to, const gp::Graphics& from, const gp::Rect& area) {
  const gp::Rect areas[] = {area};
  if (!to.copyPixelsFrom(from, areas)) throw std::runtime_error("the overlay's pictures cannot be copied exactly");
}

// Copies `area` of `from` onto the same place of `to`, as the pixels are, at the area's cost
// (a lock of the bitmaps would make their next graphics convert them whole).
void copyArea(gp::Bitmap& to, const gp::Bitmap& from, const gp::Rect& area) {
  const int left = std::max(area.X, 0), top = std::max(area.Y, 0);
  const int right = std::min({area.X + area.Width, from.width(), to.width()});
  const int bottom = std::min({area.Y + area.Height, from.height(), to.height()});
  if (right <= left || bottom <= top) return;
  const gp::Rect areas[] = {{left, top, right - left, bottom - top}};
  if (gp::Graphics(to).copyPixelsFrom(from, areas)) return;
  // Where that cannot be done exactly, through locks.
  const gp::BitmapLock source = from.lockBits(areas[0], gp::Bitmap::LockRead);
  const gp::BitmapLock target = to.lockBits(areas[0], gp::Bitmap::LockWrite);
  for (int y = 0; y < areas[0].Height; ++y)
    std::copy_n(source.row(y), areas[0].Width, target.row(y));
}

// The cover: a paint box whose paint tells the part it paints.
class TCoverPaintBox : public vcl::TPaintBox {
 public:
  using vcl::TPaintBox::TPaintBox;
  using vcl::TPaintBox::PaintRect;
};
gp::RectF toRectF(const vcl::TRect& r) {
  return {float(r.Left), float(r.Top), float(r.Width()), float(r.Height())};
}

// A stored colour is a COLORREF: only its red, green and blue count, drawn opaque.
gp::ARGB opaque(int colorRef) { return vcl::ColorToArgb(static_cast<vcl::TColor>(colorRef & 0x00FFFFFF)); }

}  // namespace

TScreenMarkForm::TScreenMarkForm(vcl::TComponent* owner, int screenMode, win::HWND markedAreaWindow,
                                 bool localTreatment, TLog log)
    : zorv::TBaseForm(owner),
      log_(std::move(log)),
      screenMode_(screenMode),
      markedAreaWindow_(markedAreaWindow),
      localTreatment_(localTreatment) {
  SetName("ScreenMarkForm");
  SetCaption("ScreenMarkForm");
  SetFormStyle(vcl::fsStayOnTop);
  SetTransparentColorValue(keyColor_);

  pbTopCover = new TCoverPaintBox(this);
  pbTopCover->SetName("pbTopCover");
  pbTopCover->SetParent(this);
  pbTopCover->OnPaint = [this](platform::TObject*) { pbTopCoverPaint(); };
  pbTopCover->OnMouseDown = [this](platform::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    pbTopCoverMouseDown(s, b, sh, x, y);
  };
  pbTopCover->OnMouseMove = [this](platform::TObject* s, vcl::TShiftState sh, int x, int y) {
    pbTopCoverMouseMove(s, sh, x, y);
  };
  pbTopCover->OnMouseUp = [this](platform::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
    pbTopCoverMouseUp(s, b, sh, x, y);
  };

  const TExitMarkingMenu menu = MakeExitMarkingMenu(*this, [this] {
    if (OnExitMarking) OnExitMarking(this);
  });
  pm_MarkScreen = menu.pm_MarkScreen;
  sptbxtm1 = menu.sptbxtm1;
  ac_List = menu.ac_List;
  act1 = menu.act1;

  labelFont_.SetFontName("微软雅黑");
  labelFont_.SetSize(11);
  labelFont_.SetBold(true);

  OnCreate = [this](platform::TObject*) { FormCreate(); };
  OnShow = [this](platform::TObject*) { FormShow(); };
}

TScreenMarkForm::~TScreenMarkForm() = default;

void TScreenMarkForm::CreateParams(vcl::TCreateParams& params) {
  zorv::TBaseForm::CreateParams(params);
  params.ExStyle |= vcl::WS_EX_TOPMOST;
  params.WinClassName = kWindowClassName;
}

void TScreenMarkForm::FormCreate() {
  SetBorderStyle(vcl::bsNone);
  SetTransparentColorValue(keyColor_);
  SetTransparentColor(true);
  SetColor(keyColor_);
  SetDoubleBuffered(true);
  SetWindowState(vcl::wsMaximized);
  if (markedAreaWindow_ && win::IsWindow(markedAreaWindow_)) {
    const win::Rect r = win::GetWindowRect(markedAreaWindow_);
    SetBounds(r.left, r.top, r.width(), r.height());
  } else {
    SetBounds(0, 0, win::GetScreenWidth(), win::GetScreenHeight());
  }
  pbTopCover->Canvas()->Brush.Style = vcl::bsSolid;
  pbTopCover->SetAlign(vcl::alClient);
  EnsurePictures();
  startX_ = startY_ = -1;
  if (localTreatment_) ApplyRegion();
  currentTool_ = ptPen1;
  penWidth_ = 2;
  penColor_ = vcl::clBlack;
  boldWidth_ = 8;
  boldColor_ = vcl::clRed;
  eraserWidth_ = 30;
  eraserColor_ = 0;
  eraserType_ = ptEraser;
}

void TScreenMarkForm::FormShow() {
  // No taskbar button. (The application window, hidden on Windows here, is never shown.)
  vcl::SetWindowLong(Handle(), vcl::GWL_EXSTYLE, vcl::GetWindowLong(Handle(), vcl::GWL_EXSTYLE) | vcl::WS_EX_TOOLWINDOW);
}

void TScreenMarkForm::ApplyRegion() {
  const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
  if (screenMode_ == 1) {
    const gp::Region region(gp::RectF{0, 0, w, std::max(0.0f, h - kBottomStripHeight)});
    SetWindowRegion(&region);
  } else if (screenMode_ == 2) {
    // A block at the bottom-right corner stays uncovered; smaller on small screens.
    const bool small = Width() <= kSmallScreenWidth;
    const float a = small ? 35.0f : 64.0f, b = small ? 70.0f : 130.0f;
    gp::Region region(gp::RectF{0, 0, std::max(0.0f, w - a), h});
    region.combine(gp::RectF{w - a, 0, a, std::max(0.0f, h - b)}, gp::CombineModeXor);
    SetWindowRegion(&region);
  }
}

void TScreenMarkForm::EnsurePictures() {
  const int w = pbTopCover->Width(), h = pbTopCover->Height();
  for (auto* picture : {&drawingPicture_, &sparePicture_, &framePicture_})
    if (!*picture) *picture = FilledPicture(w, h, KeyColor());
  const int pw = drawingPicture_->width(), ph = drawingPicture_->height();
  const std::size_t tiles =
      static_cast<std::size_t>((pw + kTile - 1) / kTile) * static_cast<std::size_t>((ph + kTile - 1) / kTile);
  if (keptTiles_.size() != tiles) {
    tileColumns_ = (pw + kTile - 1) / kTile;
    keptTiles_.assign(tiles, 0);
    ++strokeNumber_;  // whatever was kept is no longer what the drawing held
  }
}

gp::Graphics& TScreenMarkForm::DrawingGraphics() {
  EnsurePictures();
  if (!drawingGraphics_) drawingGraphics_ = std::make_unique<gp::Graphics>(*drawingPicture_);
  return *drawingGraphics_;
}

gp::Graphics& TScreenMarkForm::SpareGraphics() {
  EnsurePictures();
  if (!spareGraphics_) spareGraphics_ = std::make_unique<gp::Graphics>(*sparePicture_);
  return *spareGraphics_;
}

void TScreenMarkForm::KeepBeforeStroke(const vcl::TRect& part) {
  const vcl::TRect p = vcl::IntersectRect(part, {0, 0, drawingPicture_->width(), drawingPicture_->height()});
  if (p.IsEmpty()) return;
  for (int row = p.Top / kTile; row <= (p.Bottom - 1) / kTile; ++row)
    for (int column = p.Left / kTile; column <= (p.Right - 1) / kTile; ++column) {
      std::uint32_t& kept = keptTiles_[static_cast<std::size_t>(row * tileColumns_ + column)];
      if (kept == strokeNumber_) continue;
      copyArea(SpareGraphics(), DrawingGraphics(), gp::Rect{column * kTile, row * kTile, kTile, kTile});
      kept = strokeNumber_;
    }
}

// Tools

void TScreenMarkForm::SetTool(const std::string& name) {
  using zorv::TCommonfn;
  vcl::TPen& pen = pbTopCover->Canvas()->Pen;
  if (TCommonfn::IsSwitch("tctNone", name)) {
    Close();
  } else if (TCommonfn::IsSwitch("tctNormalPen", name)) {
    currentTool_ = ptPen1;
    pen = vcl::TPen{static_cast<vcl::TColor>(penColor_), penWidth_, vcl::psSolid};
  } else if (TCommonfn::IsSwitch("tctNormalBoldPen", name)) {
    currentTool_ = ptPen2;
    pen = vcl::TPen{static_cast<vcl::TColor>(boldColor_), boldWidth_, vcl::psSolid};
  } else if (TCommonfn::IsSwitch("tctEraser", name)) {
    // The eraser is freehand unless the rectangle was asked for: a pen type of another kind
    // must not make pen strokes in the key colour.
    currentTool_ = eraserType_ == ptRectEraser ? ptRectEraser : ptEraser;
    pen = vcl::TPen{keyColor_, eraserWidth_, vcl::psSolid};
  }
}

void TScreenMarkForm::SetToolParams(int tool, int /*flag*/, int size, int color, TPenTypeScreenMark penType) {
  const int widest = DrawablePenWidth(std::numeric_limits<int>::max(), Width(), Height());
  auto set = [widest](int value, int& field) {
    if (value >= 0) field = std::min(value, widest);
  };
  auto setColor = [](int value, int& field) {
    if (value != -1) field = value;
  };
  switch (tool) {
    case 1:
      set(size, penWidth_);
      setColor(color, penColor_);
      break;
    case 2:
      set(size, boldWidth_);
      setColor(color, boldColor_);
      break;
    case 3:
      set(size, eraserWidth_);
      setColor(color, eraserColor_);
      eraserType_ = penType;
      break;
    default:
      break;
  }
}

int TScreenMarkForm::DrawWidth() { return pbTopCover->Canvas()->Pen.Width; }
int TScreenMarkForm::DrawColor() { return static_cast<int>(pbTopCover->Canvas()->Pen.Color); }

void TScreenMarkForm::ClearMarks() {
  if (strokeList_)
    while (strokeList_->TakeFirst()) {
    }
  current_.reset();
  live_.Clear();
  rect_ = {};
  EnsurePictures();
  fill(drawingPicture_.get(), KeyColor());
  fill(framePicture_.get(), KeyColor());
  CopyToSurface(*framePicture_);
  DrawMarkLabel();
}

// TStrokeOverlay

void TScreenMarkForm::SetStrokeList(TOneStrokeInfoList* list) {
  strokeList_ = list;
  current_.reset();
  live_.Clear();
  rect_ = {};
}

gp::Bitmap& TScreenMarkForm::DrawingPicture() {
  EnsurePictures();
  // The caller may draw on it: what the spare picture kept of it is not the drawing any more;
  // nor are graphics kept across its locks.
  ++strokeNumber_;
  drawingGraphics_.reset();
  spareGraphics_.reset();
  return *drawingPicture_;
}

gp::ARGB TScreenMarkForm::KeyColor() const { return vcl::ColorToArgb(keyColor_); }

void TScreenMarkForm::CopyToSurface(const gp::Bitmap& picture) {
  gp::Bitmap* surface = pbTopCover->SurfaceBitmap();
  if (!surface || picture.isEmpty()) return;
  // The pictures are the cover's size and are copied pixel for pixel from the top-left: that
  // holds while the cover (client-aligned) is wholly visible, its surface starting at (0, 0).
  assert(pbTopCover->SurfaceOrigin() == (vcl::TPoint{0, 0}));
  surface->copyPixelsFrom(picture);
}

void TScreenMarkForm::CopyPartToSurface(const gp::Graphics& picture, const vcl::TRect& part) {
  gp::Bitmap* surface = pbTopCover->SurfaceBitmap(part);
  if (!surface || surface->isEmpty()) return;
  assert(pbTopCover->SurfaceOrigin() == (vcl::TPoint{0, 0}));
  gp::Graphics to(*surface);
  copyArea(to, picture, toRect(part));
}

// Mouse

TScreenMarkForm::TRectI TScreenMarkForm::Normalised(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::abs(x1 - x2), std::abs(y1 - y2)};
}

void TScreenMarkForm::NotifySibling() {
  const win::HWND sibling = zorv::TCommonfn::FindSiblingWindow(4);
  if (!sibling) return;
  // Drawing never waits long for a program that stopped answering.
  if (sibling == silentSibling_ && platform::nowMs() < silentUntil_) return;
  if (win::SendMessageTimeout(sibling, WM_SCREENMARK_MOUSE, 0, 0, kSiblingTimeoutMs)) {
    silentSibling_ = 0;
  } else if (win::IsWindow(sibling)) {
    silentSibling_ = sibling;
    silentUntil_ = platform::nowMs() + kSiblingRetryMs;
    log_(" (TScreenMarkForm.NotifySibling) the sibling window did not answer; left out for a while");
  }
}

void TScreenMarkForm::PopupAt(int x, int y) {
  pbTopCover->ClientToScreen(x, y);
  pm_MarkScreen->SetPopupComponent(pbTopCover);
  pm_MarkScreen->Popup(x, y);
}

void TScreenMarkForm::pbTopCoverMouseDown(platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x,
                                          int y) {
  NotifySibling();
  if (button == vcl::mbRight) {
    log_(" (TScreenMarkForm.pbTopCoverMouseDown) RightDown!!!");
    PopupAt(x, y);
    return;
  }
  drawing_ = true;
  if (currentTool_ == ptRectEraser) {
    current_.reset();
    live_.Clear();
    startX_ = x;
    startY_ = y;
    return;
  }
  current_ = std::make_unique<TOneStrokeInfo>();
  current_->PenType = currentTool_;
  current_->PenWidth = DrawWidth();
  current_->PenColor = DrawColor();
  current_->Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
  // A new stroke: the spare picture keeps the drawing before it afresh, as the stroke reaches it.
  EnsurePictures();
  ++strokeNumber_;
  SetDrawPen(static_cast<float>(current_->PenWidth), current_->PenColor);
  live_.Start(drawPen_.GetGPPen(), {static_cast<float>(x), static_cast<float>(y)}, drawingPicture_->width(),
              drawingPicture_->height());
}

void TScreenMarkForm::pbTopCoverMouseMove(platform::TObject*, vcl::TShiftState, int x, int y) {
  if (!drawing_) return;
  if (current_) {
    current_->Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
    const vcl::TRect changed = live_.Add({static_cast<float>(x), static_cast<float>(y)});
    if (!changed.IsEmpty()) pbTopCover->Invalidate(changed);
  } else if (startX_ >= 0) {
    const vcl::TRect was = BandBounds(rect_);
    rect_ = Normalised(startX_, startY_, x, y);
    pbTopCover->Invalidate(vcl::UnionRect(was, BandBounds(rect_)));
  }
}

vcl::TRect TScreenMarkForm::BandBounds(const TRectI& r) {
  return {r.x - kBandReach, r.y - kBandReach, r.x + r.width + kBandReach + 1, r.y + r.height + kBandReach + 1};
}

void TScreenMarkForm::pbTopCoverMouseUp(platform::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
  NotifySibling();
  // Only a release that ends a drag commits anything (a right click's release ends none).
  if (!drawing_) return;
  drawing_ = false;
  if (current_) {
    // The surface is brought up to date first, so the whole stroke is in what is captured.
    pbTopCover->Surface();
    CaptureSurface(live_.Bounds());
    live_.Clear();
    std::unique_ptr<TOneStrokeInfo> stroke = std::move(current_);
    if (stroke->Points()->Count() >= 2 && strokeList_) strokeList_->Add(std::move(stroke));
  } else if (startX_ >= 0) {
    const vcl::TRect band = BandBounds(rect_);
    if (std::abs(x - startX_) > 2 || std::abs(y - startY_) > 2) {
      auto stroke = std::make_unique<TOneStrokeInfo>();
      stroke->PenType = ptRectEraser;
      stroke->PenWidth = DrawWidth();
      stroke->PenColor = DrawColor();
      stroke->Points()->AddXY(static_cast<float>(startX_), static_cast<float>(startY_));
      stroke->Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
      if (strokeList_) strokeList_->Add(std::move(stroke));
      rect_ = Normalised(startX_, startY_, x, y);
      const vcl::TRect erased = BandBounds(rect_);
      EraseRectangle();
      pbTopCover->Invalidate(vcl::UnionRect(band, erased));
    } else {
      // Nothing is stored for so small a drag, so nothing is erased either.
      rect_ = {};
      pbTopCover->Invalidate(band);
    }
    startX_ = startY_ = -1;
  }
  DrawMarkLabel();
}

// Painting

void TScreenMarkForm::pbTopCoverPaint() {
  try {
    EnsurePictures();
    // The part being painted (all of the cover for a paint of the whole).
    const vcl::TRect part = vcl::IntersectRect(static_cast<TCoverPaintBox*>(pbTopCover)->PaintRect(),
                                              {0, 0, pbTopCover->Width(), pbTopCover->Height()});
    if (part.IsEmpty()) return;
    if (current_) DrawCurrentStroke(part);
    if (currentTool_ == ptRectEraser && drawing_) {
      copyArea(*framePicture_, *drawingPicture_, toRect(part));
      DrawBand(*framePicture_, part);
      CopyPartToSurface(gp::Graphics(*framePicture_), part);
    } else {
      CopyPartToSurface(DrawingGraphics(), part);
    }
    DrawMarkLabel(part);
    if (!drawing_) CaptureSurface(part);
  } catch (const std::exception& e) {
    // What is painted stays; the program goes on with the next paint.
    log_(" (TScreenMarkForm.pbTopCoverPaint) " + std::string(e.what()));
  }
}

void TScreenMarkForm::SetDrawPen(float width, int color) {
  drawPen_.Brush()->SetSolidColor(opaque(color));
  drawPen_.SetWidth(width);
  drawPen_.SetDashStyle(gp::DashStyleSolid);
}

void TScreenMarkForm::DrawCurrentStroke(const vcl::TRect& part) {
  if (drawingPicture_->isEmpty()) return;
  // The part as it was before the stroke, with the stroke's segments that reach it drawn over:
  // one path of their figures, so where they cross the ink is laid once, as the whole stroke's.
  KeepBeforeStroke(part);
  gp::Graphics& graphics = DrawingGraphics();
  graphics.setClip(toRectF(part));
  copyArea(graphics, SpareGraphics(), toRect(part));
  const auto figures = live_.FiguresNear(part);
  if (figures.empty()) return;
  // Drawn with its own pen: the tool may have changed since it started. The eraser is not
  // smoothed, so that erased pixels are exactly the key colour.
  graphics.setSmoothingMode(current_->PenType == ptEraser ? gp::SmoothingModeDefault : gp::SmoothingModeAntiAlias8x8);
  SetDrawPen(static_cast<float>(current_->PenWidth), current_->PenColor);
  gp::Path path;
  for (const auto& run : figures) {
    path.startFigure();
    path.addLines(run);
  }
  graphics.drawPath(drawPen_.GetGPPen(), path);
}

void TScreenMarkForm::EraseRectangle() {
  EnsurePictures();
  if (rect_.empty() || drawingPicture_->isEmpty()) return;
  // Filled and outlined one pixel wide.
  gp::Graphics graphics(*drawingPicture_);
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
  SetDrawPen(0, static_cast<int>(keyColor_));
  const gp::RectF r{float(rect_.x), float(rect_.y), float(rect_.width), float(rect_.height)};
  graphics.fillRectangle(drawPen_.Brush()->GetGPBrush(), r);
  graphics.drawRectangle(drawPen_.GetGPPen(), r);
  rect_ = {};
}

void TScreenMarkForm::DrawBand(gp::Bitmap& target, const vcl::TRect& part) {
  if (target.isEmpty() || !drawing_ || startX_ < 0) return;
  gp::Graphics graphics(target);
  graphics.setClip(toRectF(part));
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
  drawPen_.Brush()->SetSolidColor(kBandColor);
  drawPen_.SetWidth(kBandWidth);
  drawPen_.SetDashStyle(gp::DashStyleDash);
  graphics.drawRectangle(drawPen_.GetGPPen(),
                         gp::RectF{float(rect_.x), float(rect_.y), float(rect_.width), float(rect_.height)});
}

void TScreenMarkForm::DrawMarkLabel(const vcl::TRect& part) {
  gp::Bitmap* surface = pbTopCover->SurfaceBitmap(vcl::TRect{});
  if (!surface || surface->isEmpty()) return;
  const std::u16string text = platform::utf8ToUtf16("屏幕标注");
  if (labelBounds_.IsEmpty()) {
    const gp::RectF b =
        gp::Graphics(*surface).measureString(text, labelFont_.GetGPFont(), gp::RectF{0, 0, 0, 0}, nullptr).bounds;
    labelBounds_ = {int(std::floor(b.X)) - 2, int(std::floor(b.Y)) - 2, int(std::ceil(b.X + b.Width)) + 2,
                    int(std::ceil(b.Y + b.Height)) + 2};
  }
  // A part that meets neither label leaves them as they are.
  const int right = pbTopCover->Width() - kLabelRightOffset;
  if (vcl::IntersectRect(part, labelBounds_).IsEmpty() &&
      vcl::IntersectRect(part, vcl::OffsetRect(labelBounds_, right, 0)).IsEmpty())
    return;
  // In the cover's coordinates, whatever part of it the surface holds.
  const auto graphics = pbTopCover->SurfaceGraphics();
  if (!graphics) return;
  if (part != vcl::kWholeSurface) graphics->setClip(toRectF(part));
  // Outside a paint only the labels' parts are shown again.
  for (int x : {0, right}) pbTopCover->SurfaceBitmap(vcl::IntersectRect(part, vcl::OffsetRect(labelBounds_, x, 0)));
  graphics->setInterpolationMode(gp::InterpolationModeHighQuality);
  graphics->setSmoothingMode(gp::SmoothingModeHighQuality);
  graphics->setTextRenderingHint(gp::TextRenderingHintAntiAlias);
  const auto red = gp::Brush::solid(kBandColor);
  for (int x : {0, right})
    graphics->drawString(text, labelFont_.GetGPFont(), gp::RectF{float(x), 0, 0, 0}, nullptr, red);
}

void TScreenMarkForm::CaptureSurface(const vcl::TRect& part) {
  gp::Bitmap* surface = pbTopCover->SurfaceBitmap(vcl::TRect{});
  if (!surface || !drawingPicture_ || drawingPicture_->isEmpty()) return;
  // Pixel for pixel from the top-left, as CopyToSurface puts them.
  assert(pbTopCover->SurfaceOrigin() == (vcl::TPoint{0, 0}));
  const vcl::TRect p = vcl::IntersectRect(part, {0, 0, drawingPicture_->width(), drawingPicture_->height()});
  if (!p.IsEmpty()) copyArea(*drawingPicture_, *surface, toRect(p));
}

}  // namespace hubdeck
