#include "annotation/app/screen_tools/screen_zoom_form.h"

#include <algorithm>

#include "annotation/common/app_messages.h"
#include "platform/clock.h"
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

}  // namespace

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
  // Each step lasts its pause, the time it took to draw and show included: a slow screen
  // does not stretch the animation beyond its pauses.
  for (const TZoomStep& step : steps) {
    const platform::Millis started = platform::nowMs();
    ShowView(step.View);
    const platform::Millis rest = step.SleepMs - (platform::nowMs() - started);
    if (rest > 0) platform::sleepMs(rest);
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
