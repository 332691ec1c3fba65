#include "annotation/app/screen_zoom_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "annotation/common/app_messages.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/display.h"
#include "platform/vcl/screen_object.h"
#include "platform/win/screen.h"

namespace annotation {
namespace {

namespace gp = platform::gdiplus;

// The window waits this long after it is made, so what the caller closed for the capture has
// left the screen.
constexpr platform::Millis kCreateWaitMs = 200;

// To the nearest whole number, halves to even (the rounding of the magnifier's arithmetic).
long roundHalfEven(double x) { return std::lrint(x); }

}  // namespace

// --- The view

bool TZoomView::SetZoom(double z) {
  if (z == Zoom) return false;
  Zoom = std::max(z, 1.0);
  VisibleWidth = static_cast<int>(roundHalfEven(PictureWidth / Zoom));
  VisibleHeight = static_cast<int>(roundHalfEven(PictureHeight / Zoom));
  ClampCentre();
  return true;
}

void TZoomView::ClampCentre() {
  CentreX = std::min(PictureWidth - VisibleWidth / 2, std::max(VisibleWidth / 2, CentreX));
  CentreY = std::min(PictureHeight - VisibleHeight / 2, std::max(VisibleHeight / 2, CentreY));
}

vcl::TRect TZoomView::VisibleRect() const {
  return vcl::Bounds(CentreX - VisibleWidth / 2, CentreY - VisibleHeight / 2, VisibleWidth, VisibleHeight);
}

// --- The band

void TForZoom::SetCurPoint(int x, int y) {
  CurPoint = {x, y};
  NormaliseRect();
}

void TForZoom::NormaliseRect() {
  Rect = vcl::Rect(std::min(StartPoint.X, CurPoint.X), std::min(StartPoint.Y, CurPoint.Y),
                   std::max(StartPoint.X, CurPoint.X), std::max(StartPoint.Y, CurPoint.Y));
}

void TForZoom::Finish(int x, int y, int screenWidth, int screenHeight) {
  SetCurPoint(x, y);
  if (std::abs(x - StartPoint.X) <= kClickSlop && std::abs(y - StartPoint.Y) <= kClickSlop)
    Rect = vcl::Rect(StartPoint.X, StartPoint.Y, StartPoint.X, StartPoint.Y);
  const int w = Rect.Width(), h = Rect.Height();
  const int centreX = Rect.Left + w / 2, centreY = Rect.Top + h / 2;
  const double zx = w != 0 ? double(screenWidth) / w : Zoom;
  const double zy = h != 0 ? double(screenHeight) / h : Zoom;
  Zoom = std::min(kMaxZoom, std::max(std::min(zx, zy), 1.0));
  const int gw = static_cast<int>(roundHalfEven(screenWidth / Zoom)) / 2;
  const int gh = static_cast<int>(roundHalfEven(screenHeight / Zoom)) / 2;
  Rect = vcl::Rect(centreX - gw, centreY - gh, centreX + gw, centreY + gh);
}

// --- The stretch

void StretchNearest(const gp::Bitmap& source, const vcl::TRect& part, gp::Bitmap& target) {
  const int sw = part.Width(), sh = part.Height(), tw = target.width(), th = target.height();
  if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0 || source.isEmpty()) return;
  // Each target pixel takes the source pixel under its centre; a part reaching past the
  // picture repeats its last row or column.
  auto sourceAt = [](int start, int size, int i, int count, int limit) {
    const long long at = start + (2LL * i + 1) * size / (2LL * count);
    return static_cast<int>(std::clamp<long long>(at, 0, limit - 1));
  };
  std::vector<int> columns(static_cast<std::size_t>(tw));
  for (int x = 0; x < tw; ++x) columns[x] = sourceAt(part.Left, sw, x, tw, source.width());
  const auto from = source.lockBits(gp::Bitmap::LockRead);
  const auto to = target.lockBits(gp::Bitmap::LockWrite);
  for (int y = 0; y < th; ++y) {
    const std::uint32_t* in = from.row(sourceAt(part.Top, sh, y, th, source.height()));
    std::uint32_t* out = to.row(y);
    for (int x = 0; x < tw; ++x) out[x] = in[columns[x]];
  }
}

// --- The animation

std::vector<TZoomStep> ZoomAnimation(const TZoomView& start, const TForZoom& band) {
  const double a = start.CentreX, b = start.CentreY, d = start.Zoom;
  const double target = std::max(start.Zoom, band.Zoom);
  const vcl::TRect& r = band.Rect;
  const double stepX = (a - (r.Left + r.Width() / 2)) / kZoomSteps;
  const double stepY = (b - (r.Top + r.Height() / 2)) / kZoomSteps;
  const platform::Millis sleep = std::max<platform::Millis>(0, roundHalfEven((9 - d) * 4));
  std::vector<TZoomStep> steps;
  TZoomView view = start;
  for (int i = 1; i <= kZoomSteps; ++i) {
    view.SetZoom(i * (target - 1) / kZoomSteps + 1);
    view.CentreX = static_cast<int>(roundHalfEven(a - i * stepX));
    view.CentreY = static_cast<int>(roundHalfEven(b - i * stepY));
    view.ClampCentre();
    steps.push_back({view, sleep});
  }
  return steps;
}

// --- The window

ZORV_PUBLISHED(TScreenZoomForm)

TScreenZoomForm::TScreenZoomForm(vcl::TComponent* owner, vcl::TBitmap& picture) : vcl::TForm(owner), picture_(picture) {
  SetName("ScreenZoomForm");
  SetBorderStyle(vcl::bsNone);
  SetColor(vcl::clWhite);
  SetKeyPreview(true);
  OnCreate = [this](platform::TObject*) { FormCreate(); };
  OnKeyDown = [this](platform::TObject*, std::uint16_t& key, vcl::TShiftState) { FormKeyDown(key); };
  OnMouseDown = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
    FormMouseDown(button, x, y);
  };
  OnMouseMove = [this](platform::TObject*, vcl::TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
    FormMouseUp(button, x, y);
  };
  OnPaint = [this](platform::TObject*) { FormPaint(); };
  view_.PictureWidth = picture.Width();
  view_.PictureHeight = picture.Height();
  DoCreate();
}

TScreenZoomForm::~TScreenZoomForm() = default;

void TScreenZoomForm::CreateParams(vcl::TCreateParams& params) {
  vcl::TForm::CreateParams(params);
  params.WinClassName = AnnotationWindowClass(ClassName());
}

bool TScreenZoomForm::ChooseZoom(vcl::TBitmap& picture, double& zoom, double& offsetX, double& offsetY) {
  auto form = std::make_unique<TScreenZoomForm>(nullptr, picture);
  // The caller's factor without a new visible size: the window starts with the whole picture.
  form->view_.Zoom = zoom;
  if (form->ShowModal() != vcl::mrOk) return false;
  const TZoomView& v = form->view_;
  zoom = v.Zoom;
  offsetX = v.CentreX - v.VisibleWidth / 2.0;
  offsetY = v.CentreY - v.VisibleHeight / 2.0;
  return true;
}

void TScreenZoomForm::FormCreate() {
  SetDoubleBuffered(true);
  platform::sleepMs(kCreateWaitMs);
  SetBounds(0, 0, platform::win::GetScreenWidth(), platform::win::GetScreenHeight());
  SetFormStyle(vcl::fsStayOnTop);
  view_.CentreX = view_.PictureWidth / 2;
  view_.CentreY = view_.PictureHeight / 2;
  SetZoom(1);
  SetCursor(vcl::crCross);
}

void TScreenZoomForm::ShowView(const TZoomView& view) {
  view_ = view;
  Repaint();
  vcl::PresentNow();
}

void TScreenZoomForm::SetZoom(double z) {
  if (view_.SetZoom(z)) Invalidate();
}

void TScreenZoomForm::FormKeyDown(std::uint16_t& key) {
  if (key == vcl::VK_ESCAPE) Close();
}

void TScreenZoomForm::FormMouseDown(vcl::TMouseButton button, int x, int y) {
  if (button == vcl::mbLeft) band_ = std::make_unique<TForZoom>(x, y);
}

void TScreenZoomForm::FormMouseMove(int x, int y) {
  if (!band_) return;
  band_->SetCurPoint(std::clamp(x, 0, platform::win::GetScreenWidth()),
                     std::clamp(y, 0, platform::win::GetScreenHeight()));
  Repaint();
}

void TScreenZoomForm::FormMouseUp(vcl::TMouseButton button, int x, int y) {
  if (button == vcl::mbRight) {
    Close();
    return;
  }
  if (band_) ZoomToBand(x, y);
}

void TScreenZoomForm::ZoomToBand(int x, int y) {
  band_->Finish(std::clamp(x, 0, platform::win::GetScreenWidth()), std::clamp(y, 0, platform::win::GetScreenHeight()),
                platform::win::GetScreenWidth(), platform::win::GetScreenHeight());
  const std::vector<TZoomStep> steps = ZoomAnimation(view_, *band_);
  band_.reset();
  for (const TZoomStep& step : steps) {
    ShowView(step.View);
    if (step.SleepMs > 0) platform::sleepMs(step.SleepMs);
  }
  // The magnified view becomes the picture.
  Invalidate();
  if (const platform::gdiplus::Bitmap* shown = Surface()) picture_.SetRaster(*shown, picture_.PixelFormat());
  SetModalResult(vcl::mrOk);
}

void TScreenZoomForm::FormPaint() {
  if (gp::Bitmap* surface = SurfaceBitmap()) StretchNearest(picture_.Raster(), view_.VisibleRect(), *surface);
  if (band_) {
    vcl::TCanvas& c = *Canvas();
    c.Pen.Width = 2;
    c.Pen.Style = vcl::psSolid;
    c.Pen.Mode = vcl::pmNot;
    c.Brush.Style = vcl::bsClear;
    c.Rectangle(band_->Rect);
    c.Pen.Mode = vcl::pmCopy;
    c.Brush.Style = vcl::bsSolid;
  }
}

}  // namespace annotation
