#include "platform/vcl/buttons.h"

namespace vcl {

ZORV_PUBLISHED(TSpeedButton)

namespace {
bool themesEnabled = true;
}

bool ThemesEnabled() { return themesEnabled; }
void SetThemesEnabled(bool enabled) { themesEnabled = enabled; }

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::SetFlat(bool v) {
  flat_ = v;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    pressed_ = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && pressed_) {
    pressed_ = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

bool TSpeedButton::DialogChar(char16_t key) {
  if (CaptionAccelerator(Caption()) != key) return false;
  Click();
  return true;
}

void TSpeedButton::Paint(platform::gdiplus::Graphics& g) {
  const TRect r{0, 0, Width(), Height()};
  FillControlRect(g, r, clBtnFace);
  if (!flat_ || pressed_) DrawFrame3D(g, r, !pressed_);
  DrawControlText(g, *Font(), Caption(), r, taCenter, Enabled() ? Font()->GetColor() : clGrayText);
}

}  // namespace vcl
