#include "annotation/app/screen_tools/select_rect_form.h"

#include <algorithm>
#include <memory>

#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"
#include "platform/vcl/display.h"
#include "platform/vcl/screen_object.h"
#include "platform/vcl/virtual_screen.h"

namespace annotation {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TSelectRectForm)

TSelectRectForm::TSelectRectForm(vcl::TComponent* owner) : zorv::TBaseForm(owner) {
  SetName("SelectRectForm");
  SetCaption("");
  SetBorderStyle(vcl::bsNone);
  SetFormStyle(vcl::fsStayOnTop);
  SetColor(kDimColor);
  SetAlphaBlend(true);
  SetAlphaBlendValue(kDimAlpha);
  SetKeyPreview(true);
  SetCursor(vcl::crCross);
  OnCreate = [this](platform::TObject*) { TntFormCreate(); };
  OnKeyPress = [this](platform::TObject*, char16_t& key) { TntFormKeyPress(key); };
  OnMouseDown = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int x, int y) {
    TntFormMouseDown(button, x, y);
  };
  OnMouseMove = [this](platform::TObject*, vcl::TShiftState, int x, int y) { TntFormMouseMove(x, y); };
  OnMouseUp = [this](platform::TObject*, vcl::TMouseButton button, vcl::TShiftState, int, int) {
    TntFormMouseUp(button);
  };
  OnPaint = [this](platform::TObject*) { TntFormPaint(); };
}

bool TSelectRectForm::SelectRect(vcl::TRect& rect) {
  std::unique_ptr<TSelectRectForm> form(TBaseForm::New<TSelectRectForm>(nullptr));
  form->rect_ = rect;
  const bool ok = form->ShowModal() == vcl::mrOk;
  rect = form->rect_;
  return ok;
}

void TSelectRectForm::TntFormCreate() {
  SetDoubleBuffered(true);
  SetWindowState(vcl::wsMaximized);
  if (!vcl::DisplayBlendsAlpha()) {
    // Opaque anyway: show the screen under the dimming ourselves.
    underlay_ = vcl::CaptureScreen();
    SetAlphaBlend(false);
  }
}

void TSelectRectForm::TntFormKeyPress(char16_t& key) {
  if (key == 27) SetModalResult(vcl::mrCancel);
}

void TSelectRectForm::TntFormMouseDown(vcl::TMouseButton button, int x, int y) {
  if (button != vcl::mbLeft) return;
  dragging_ = true;
  start_ = current_ = {x, y};
  NormaliseRect();
}

void TSelectRectForm::TntFormMouseMove(int x, int y) {
  if (!dragging_) return;
  current_ = {x, y};
  NormaliseRect();
  Invalidate();
}

void TSelectRectForm::TntFormMouseUp(vcl::TMouseButton button) {
  if (button == vcl::mbLeft) {
    dragging_ = false;
    SetModalResult(vcl::mrOk);
  } else if (button == vcl::mbRight) {
    dragging_ = false;
    SetModalResult(vcl::mrCancel);
  }
}

void TSelectRectForm::NormaliseRect() {
  rect_ = vcl::Rect(std::min(start_.X, current_.X), std::min(start_.Y, current_.Y), std::max(start_.X, current_.X),
                    std::max(start_.Y, current_.Y));
}

void TSelectRectForm::TntFormPaint() {
  vcl::TCanvas& c = *Canvas();
  if (underlay_) {
    c.WithGraphics([&](gp::Graphics& g) {
      g.drawImage(*underlay_, gp::RectF{0, 0, float(underlay_->width()), float(underlay_->height())});
      g.fillRectangle(gp::Brush::solid(vcl::ColorToArgb(kDimColor, kDimAlpha)),
                      gp::RectF{0, 0, float(Width()), float(Height())});
    });
  }
  if (!dragging_) return;
  c.Brush.Color = kFillColor;
  c.Brush.Style = vcl::bsSolid;
  c.Pen.Color = kFrameColor;
  c.Pen.Width = 1;
  c.Pen.Style = vcl::psSolid;
  c.Rectangle(rect_);
}

}  // namespace annotation
