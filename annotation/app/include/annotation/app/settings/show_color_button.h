#pragma once
// The colour swatch button of the settings pages: a button showing its Color, or its brush's
// texture when it holds one, inset from the edges (4 pixels with visual themes, else 1). Color
// is the control's colour (0x00BBGGRR). A push button rather than a speed button, so that the
// keyboard reaches it: a Tab stop pressed by Space or Enter, its focus mark between its frame
// and the swatch.

#include "base/brush_ex.h"
#include "platform/vcl/buttons.h"
#include "platform/vcl/std_ctrls.h"

namespace annotation {

class TShowColorButton : public vcl::TButton {
  ZORV_CLASS(TShowColorButton, vcl::TButton)
 public:
  explicit TShowColorButton(vcl::TComponent* owner = nullptr);

  // The swatch's inset from the button's edges.
  static int Inset();
  zorv::TZorvBrushEx& Brush() { return brush_; }
  // The button's brush takes a copy of `brush`'s texture picture; the button repaints.
  void AssignTexture(const zorv::TZorvBrushEx& brush);
  // No texture any more: the swatch shows Color.
  void ClearTexture();
  vcl::TRect FocusRect() const override { return InsetFocusRect(); }

 protected:
  void Paint(platform::gdiplus::Graphics& g) override;

 private:
  zorv::TZorvBrushEx brush_;
};

}  // namespace annotation
