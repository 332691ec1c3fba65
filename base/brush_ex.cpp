#include "base/brush_ex.h"

#include <string>

#include "platform/debug_output.h"

namespace zorv {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TZorvBrushEx,
               prop("BrushType", &Self::GetBrushType, &Self::SetBrushType),
               prop("HatchBgColor", &Self::GetHatchBgColor, &Self::SetHatchBgColor),
               prop("HatchFgColor", &Self::GetHatchFgColor, &Self::SetHatchFgColor),
               prop("HatchStyle", &Self::GetHatchStyle, &Self::SetHatchStyle),
               prop("SolidColor", &Self::GetSolidColor, &Self::SetSolidColor),
               prop("TextureImage", &Self::TextureImage))

namespace {

// Brush style codes 2..7 in code order.
constexpr gp::HatchStyle kCodeHatches[] = {gp::HatchStyleHorizontal,       gp::HatchStyleVertical,
                                           gp::HatchStyleForwardDiagonal,  gp::HatchStyleBackwardDiagonal,
                                           gp::HatchStyleCross,            gp::HatchStyleDiagonalCross};

}  // namespace

TZorvBrushEx::TZorvBrushEx() : textureImage_(std::make_unique<TZorvImageEx>()) {
  textureImage_->OnChange = [this](platform::TObject*) { Changed(); };
}

TZorvBrushEx::~TZorvBrushEx() = default;

void TZorvBrushEx::SetTextureImage(const TZorvImageEx* image) {
  if (!image || image == textureImage_.get()) return;
  textureImage_->Assign(image);
  Changed();
}

void TZorvBrushEx::SetBrushType(BrushType value) { StoreChanged(brushType_, value); }
void TZorvBrushEx::SetHatchBgColor(ARGB value) { StoreChanged(hatchBgColor_, value); }
void TZorvBrushEx::SetHatchFgColor(ARGB value) { StoreChanged(hatchFgColor_, value); }
void TZorvBrushEx::SetHatchStyle(HatchStyle value) { StoreChanged(hatchStyle_, value); }
void TZorvBrushEx::SetSolidColor(ARGB value) { StoreChanged(solidColor_, value); }

const gp::Brush& TZorvBrushEx::GetGPBrush() const {
  if (native_ && !IsDirty()) return *native_;
  native_.reset();
  switch (brushType_) {
    case gp::BrushTypeSolidColor:
      native_ = std::make_unique<gp::Brush>(gp::Brush::solid(solidColor_));
      break;
    case gp::BrushTypeHatchFill: {
      // A style outside GDI+'s range (from a damaged file) draws as the first one.
      const HatchStyle style = hatchStyle_ >= 0 && hatchStyle_ < gp::HatchStyleTotal ? hatchStyle_
                                                                                      : gp::HatchStyleHorizontal;
      native_ = std::make_unique<gp::Brush>(gp::Brush::hatch(style, hatchFgColor_, hatchBgColor_));
      break;
    }
    case gp::BrushTypePathGradient:
    case gp::BrushTypeLinearGradient:
      // Only a file can ask for these: draw nothing rather than stop.
      platform::debugOutput("brush: gradient brush type " + std::to_string(static_cast<int>(brushType_)) +
                            " is not supported; drawn as a transparent brush");
      native_ = std::make_unique<gp::Brush>(gp::Brush::solid(0x00000000));
      break;
    case gp::BrushTypeTextureFill:
      if (!textureImage_->IsEmpty()) {
        native_ = std::make_unique<gp::Brush>(gp::Brush::texture(textureImage_->GetGPImage(), gp::WrapModeTile));
        break;
      }
      // A texture without a picture fills nothing.
      native_ = std::make_unique<gp::Brush>(gp::Brush::solid(0x00000000));
      break;
    default:  // BrushTypeNone and unknown values
      native_ = std::make_unique<gp::Brush>(gp::Brush::solid(0x00000000));
      break;
  }
  ClearDirty();
  return *native_;
}

TZorvBrushEx::ARGB TZorvBrushEx::GetMainColor() const {
  return brushType_ == gp::BrushTypeHatchFill ? hatchFgColor_ : solidColor_;
}

void TZorvBrushEx::SetMainColor(ARGB color) {
  SetHatchFgColor(color);
  SetSolidColor(color);
}

void TZorvBrushEx::SetAlpha(std::uint8_t alpha) {
  SetMainColor((ARGB(alpha) << 24) | (GetMainColor() & 0x00FFFFFF));
}

void TZorvBrushEx::SetColor(std::uint32_t colorRef) {
  const ARGB r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
  SetMainColor((GetMainColor() & 0xFF000000) | (r << 16) | (g << 8) | b);
}

int TZorvBrushEx::GetVclBrushStyle() const {
  switch (brushType_) {
    case gp::BrushTypeSolidColor:
    case gp::BrushTypeTextureFill:
      return 1;
    case gp::BrushTypeHatchFill:
      for (int i = 0; i < 6; ++i)
        if (hatchStyle_ == kCodeHatches[i]) return i + 2;
      return 0;
    default:
      return 0;
  }
}

void TZorvBrushEx::SetVclBrushStyle(int code) {
  if (code == 0) {
    SetBrushType(BrushTypeNone);
  } else if (code == 1) {
    SetBrushType(gp::BrushTypeSolidColor);
  } else if (code >= 2 && code <= 7) {
    SetBrushType(gp::BrushTypeHatchFill);
    SetHatchStyle(kCodeHatches[code - 2]);
  }
}

}  // namespace zorv
