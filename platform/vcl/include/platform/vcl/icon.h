#pragma once
// TIcon: a Windows icon (.ico). Loading keeps the file's bytes and shows its best image (the
// size nearest the large-icon size of 32 x 32, then the deepest); images may be DIBs of 1 to 32 bits with their AND mask, or PNG.
// Saving writes the kept bytes unchanged, or, for an icon made from pixels, one 32-bit image
// with its mask.

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics.h"

namespace vcl {

class TIcon : public TGraphic {
  ZORV_CLASS(TIcon, TGraphic)

 public:
  TIcon();
  ~TIcon() override;

  // The size a loaded icon file's image is chosen for.
  static constexpr long kLargeIconSize = 32;

  int Width() const override { return image_->width(); }
  int Height() const override { return image_->height(); }

  // The icon becomes these pixels (at most 256 x 256); alpha 0 is the masked part.
  void SetImage(const platform::gdiplus::Bitmap& pixels);
  // The icon file's bytes as loaded; empty for icons made from pixels.
  const std::vector<std::uint8_t>& Data() const { return data_; }

  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;
  void Assign(const platform::TPersistent* source) override;
  // The image with its mask applied (masked pixels fully transparent).
  const platform::gdiplus::Bitmap& Raster() const override { return *image_; }

 private:
  std::unique_ptr<platform::gdiplus::Bitmap> image_;
  std::vector<std::uint8_t> data_;
};

}  // namespace vcl
