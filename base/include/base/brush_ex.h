#pragma once
// TZorvBrushEx: a persistent brush description (solid, hatch or texture fill, or no fill) that builds
// its GDI+ brush on first use and after every change. The brush style codes are the fill
// settings of the board items: 0 no fill, 1 solid, 2..7 the six classic hatches.

#include <cstdint>
#include <memory>

#include "base/gdip_base_ex.h"
#include "base/gdip_enum_info.h"
#include "base/image_ex.h"
#include "platform/gdiplus/brush.h"

namespace zorv {

class TZorvBrushEx : public TZorvGDIPBaseEx {
  ZORV_CLASS(TZorvBrushEx, TZorvGDIPBaseEx)

 public:
  using ARGB = platform::gdiplus::ARGB;
  using BrushType = platform::gdiplus::BrushType;
  using HatchStyle = platform::gdiplus::HatchStyle;

  // Solid opaque black; an empty texture image.
  TZorvBrushEx();
  ~TZorvBrushEx() override;

  BrushType GetBrushType() const { return brushType_; }
  void SetBrushType(BrushType value);
  ARGB GetHatchBgColor() const { return hatchBgColor_; }
  void SetHatchBgColor(ARGB value);
  ARGB GetHatchFgColor() const { return hatchFgColor_; }
  void SetHatchFgColor(ARGB value);
  HatchStyle GetHatchStyle() const { return hatchStyle_; }
  void SetHatchStyle(HatchStyle value);
  ARGB GetSolidColor() const { return solidColor_; }
  void SetSolidColor(ARGB value);
  // The picture of texture fills, owned; its changes mark the brush changed.
  TZorvImageEx* TextureImage() const { return textureImage_.get(); }
  // The owned image takes the given one's picture (not its GUID).
  void SetTextureImage(const TZorvImageEx* image);

  // The GDI+ brush, rebuilt when dirty; owned by this object. Textures tile the texture image
  // from the origin. Gradient types (which no program draws), unknown values read from a file
  // and a texture without a picture give a fully transparent solid brush, and the gradient
  // types are logged.
  const platform::gdiplus::Brush& GetGPBrush() const;

  // HatchFgColor for hatch fills, else SolidColor.
  ARGB GetMainColor() const;
  // Sets HatchFgColor, then SolidColor.
  void SetMainColor(ARGB color);
  std::uint8_t GetAlpha() const { return static_cast<std::uint8_t>(GetMainColor() >> 24); }
  void SetAlpha(std::uint8_t alpha);
  // Red, green and blue from a COLORREF (red in its low byte); the alpha of the main colour
  // is kept.
  void SetColor(std::uint32_t colorRef);

  // The brush style code (see the top of this file). Hatches other than the six classic ones
  // give 0; a texture gives 1 (it fills) and a gradient 0 (it is drawn as no fill).
  int GetVclBrushStyle() const;
  // Codes other than 0..7 change nothing.
  void SetVclBrushStyle(int code);

 private:
  BrushType brushType_ = platform::gdiplus::BrushTypeSolidColor;
  ARGB hatchBgColor_ = 0x00000000;
  ARGB hatchFgColor_ = 0xFF000000;
  HatchStyle hatchStyle_ = platform::gdiplus::HatchStyleHorizontal;
  ARGB solidColor_ = 0xFF000000;
  std::unique_ptr<TZorvImageEx> textureImage_;
  mutable std::unique_ptr<platform::gdiplus::Brush> native_;
};

}  // namespace zorv
