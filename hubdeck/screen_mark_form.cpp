#include "screen_mark_form.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <exception>
#include <limits>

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
// Where the second label starts, from the surface's right edge.
constexpr int kLabelRightOffset = 100;

void fill(gp::Bitmap* picture, gp::ARGB color) {
  if (picture && !picture->isEmpty()) gp::Graphics(*picture).clear(color);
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

  pbTopCover = new vcl::TPaintBox(this);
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
  rect_ = {};
}

gp::Bitmap& TScreenMarkForm::DrawingPicture() {
  EnsurePictures();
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
    startX_ = x;
    startY_ = y;
    return;
  }
  current_ = std::make_unique<TOneStrokeInfo>();
  current_->PenType = currentTool_;
  current_->PenWidth = DrawWidth();
  current_->PenColor = DrawColor();
  current_->Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
}

void TScreenMarkForm::pbTopCoverMouseMove(platform::TObject*, vcl::TShiftState, int x, int y) {
  if (!drawing_) return;
  if (current_)
    current_->Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
  else if (startX_ >= 0)
    rect_ = Normalised(startX_, startY_, x, y);
  pbTopCover->Invalidate();
}

void TScreenMarkForm::pbTopCoverMouseUp(platform::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
  NotifySibling();
  // Only a release that ends a drag commits anything (a right click's release ends none).
  if (!drawing_) return;
  drawing_ = false;
  if (current_) {
    // The surface is brought up to date first, so the whole stroke is in what is captured.
    pbTopCover->Surface();
    CaptureSurface();
    std::unique_ptr<TOneStrokeInfo> stroke = std::move(current_);
    if (stroke->Points()->Count() >= 2 && strokeList_) strokeList_->Add(std::move(stroke));
  } else if (startX_ >= 0) {
    if (std::abs(x - startX_) > 2 || std::abs(y - startY_) > 2) {
      auto stroke = std::make_unique<TOneStrokeInfo>();
      stroke->PenType = ptRectEraser;
      stroke->PenWidth = DrawWidth();
      stroke->PenColor = DrawColor();
      stroke->Points()->AddXY(static_cast<float>(startX_), static_cast<float>(startY_));
      stroke->Points()->AddXY(static_cast<float>(x), static_cast<float>(y));
      if (strokeList_) strokeList_->Add(std::move(stroke));
      rect_ = Normalised(startX_, startY_, x, y);
    } else {
      // Nothing is stored for so small a drag, so nothing is erased either.
      rect_ = {};
    }
    pbTopCover->Invalidate();
    startX_ = startY_ = -1;
  }
  DrawMarkLabel();
}

// Painting

void TScreenMarkForm::pbTopCoverPaint() {
  try {
    EnsurePictures();
    if (drawingPicture_ && framePicture_) {
      DrawCurrentStroke(*drawingPicture_);
      framePicture_->copyPixelsFrom(*drawingPicture_);
      if (currentTool_ == ptRectEraser) DrawBand(*framePicture_);
      CopyToSurface(*framePicture_);
    }
    DrawMarkLabel();
    if (!drawing_) CaptureSurface();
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

void TScreenMarkForm::DrawCurrentStroke(gp::Bitmap& target) {
  if (target.isEmpty()) return;
  gp::Graphics graphics(target);
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
  if (current_) {
    // Drawn with its own pen: the tool may have changed since it started.
    if (current_->PenType == ptEraser) graphics.setSmoothingMode(gp::SmoothingModeDefault);
    SetDrawPen(static_cast<float>(current_->PenWidth), current_->PenColor);
    const auto& points = current_->Points()->GetPointArray();
    if (points.size() >= 2) graphics.drawLines(drawPen_.GetGPPen(), points);
  } else if (currentTool_ == ptRectEraser && !drawing_ && !rect_.empty()) {
    // The released rectangle is erased once, filled and outlined one pixel wide.
    SetDrawPen(0, static_cast<int>(keyColor_));
    const gp::RectF r{float(rect_.x), float(rect_.y), float(rect_.width), float(rect_.height)};
    graphics.fillRectangle(drawPen_.Brush()->GetGPBrush(), r);
    graphics.drawRectangle(drawPen_.GetGPPen(), r);
    rect_ = {};
  }
}

void TScreenMarkForm::DrawBand(gp::Bitmap& target) {
  if (target.isEmpty() || !drawing_ || startX_ < 0) return;
  gp::Graphics graphics(target);
  graphics.setSmoothingMode(gp::SmoothingModeAntiAlias8x8);
  drawPen_.Brush()->SetSolidColor(kBandColor);
  drawPen_.SetWidth(kBandWidth);
  drawPen_.SetDashStyle(gp::DashStyleDash);
  graphics.drawRectangle(drawPen_.GetGPPen(),
                         gp::RectF{float(rect_.x), float(rect_.y), float(rect_.width), float(rect_.height)});
}

void TScreenMarkForm::DrawMarkLabel() {
  gp::Bitmap* surface = pbTopCover->SurfaceBitmap();
  if (!surface || surface->isEmpty()) return;
  // In the cover's coordinates, whatever part of it the surface holds.
  const auto graphics = pbTopCover->SurfaceGraphics();
  if (!graphics) return;
  graphics->setInterpolationMode(gp::InterpolationModeHighQuality);
  graphics->setSmoothingMode(gp::SmoothingModeHighQuality);
  graphics->setTextRenderingHint(gp::TextRenderingHintAntiAlias);
  const auto red = gp::Brush::solid(kBandColor);
  const std::u16string text = platform::utf8ToUtf16("屏幕标注");
  for (int x : {0, pbTopCover->Width() - kLabelRightOffset})
    graphics->drawString(text, labelFont_.GetGPFont(), gp::RectF{float(x), 0, 0, 0}, nullptr, red);
}

void TScreenMarkForm::CaptureSurface() {
  gp::Bitmap* surface = pbTopCover->SurfaceBitmap();
  if (!surface || !drawingPicture_ || drawingPicture_->isEmpty()) return;
  // Pixel for pixel from the top-left, as CopyToSurface puts them.
  assert(pbTopCover->SurfaceOrigin() == (vcl::TPoint{0, 0}));
  drawingPicture_->copyPixelsFrom(*surface);
}

}  // namespace hubdeck
