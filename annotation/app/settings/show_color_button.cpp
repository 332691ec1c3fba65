#include "annotation/app/settings/show_color_button.h"

#include "base/gdip_fn.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/graphics.h"

namespace annotation {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TShowColorButton)

TShowColorButton::TShowColorButton(vcl::TComponent* owner) : vcl::TButton(owner) {
  brush_.SetBrushType(gp::BrushTypeTextureFill);
}

int TShowColorButton::Inset() { return vcl::ThemesEnabled() ? 4 : 1; }

void TShowColorButton::AssignTexture(const zorv::TZorvBrushEx& brush) {
  brush_.SetTextureImage(brush.TextureImage());
  Invalidate();
}

void TShowColorButton::ClearTexture() {
  const zorv::TZorvImageEx empty;
  brush_.SetTextureImage(&empty);
  Invalidate();
}

void TShowColorButton::Paint(gp::Graphics& g) {
  vcl::TButton::Paint(g);
  const int i = Inset();
  if (brush_.TextureImage()->IsEmpty()) {
    vcl::FillControlRect(g, {i, i, Width() - i, Height() - i}, Color());
    return;
  }
  g.fillRectangle(brush_.GetGPBrush(), gp::RectF{static_cast<float>(i), static_cast<float>(i),
                                                 static_cast<float>(Width() - 2 * i),
                                                 static_cast<float>(Height() - 2 * i)});
}

}  // namespace annotation
