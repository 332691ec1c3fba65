#pragma once
// The colour swatch button of the settings pages: a speed button showing its Color, or its
// brush's texture when it holds one, inset from the edges (4 pixels with visual themes, else 1).
// Color is the control's colour (0x00BBGGRR).

#include "base/brush_ex.h"
#include "platform/vcl/buttons.h"

namespace annotation {

class TShowColorButton : public vcl::TSpeedButton {
  ZORV_CLASS(TShowColorButton, vcl::TSpeedButton)
 public:
  explicit TShowColorButton(vcl::TComponent* owner = nullptr);

  // The swatch's inset from the button's edges.
  static int Inset();
  zorv::TZorvBrushEx& Brush() { return brush_; }
  // The button's brush takes a copy of `brush`'s texture picture; the button repaints.
  void AssignTexture(const zorv::TZorvBrushEx& brush);
  // No texture any more: the swatch shows Color.
  void ClearTexture();

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  zorv::TZorvBrushEx brush_;
};

}  // namespace annotation
