#pragma once
// TPngImage: a PNG picture (libpng). It holds 8-bit colour rows plus, when the picture has
// one, an alpha channel; or a single transparent colour (tRNS of a colour picture). Saving
// writes the picture as it is held (RGB, RGB with tRNS, or RGBA) at CompressionLevel.

#include <optional>

#include "platform/vcl/graphics.h"

namespace vcl {

enum TPNGTransparencyMode { ptmNone, ptmBit, ptmPartial };

class TPngImage : public TGraphic {
  ZORV_CLASS(TPngImage, TGraphic)

 public:
  TPngImage();
  ~TPngImage() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // A new blank (black, no transparency) picture of this size.
  void SetSize(int width, int height);

  // zlib level 0..9 used when saving (the VCL's default 7).
  int CompressionLevel() const { return compressionLevel_; }
  void SetCompressionLevel(int level);

  // ptmPartial with an alpha channel, ptmBit with one transparent colour, else ptmNone.
  TPNGTransparencyMode TransparencyMode() const;
  // The transparent colour (0x00BBGGRR) of ptmBit; clNone otherwise.
  TColor TransparentColor() const;
  // Pictures without an alpha channel get this colour as their transparent colour.
  void SetTransparentColor(TColor color);
  // Drops the alpha channel and the transparent colour.
  void RemoveTransparency();
  bool HasAlphaChannel() const { return !alpha_.empty(); }
  // Adds an alpha channel, all opaque (keeping a transparent colour's pixels transparent).
  void CreateAlpha();

  // Row `row` of blue, green, red bytes (3 per pixel, no padding). Throws std::out_of_range.
  std::uint8_t* Scanline(int row);
  const std::uint8_t* Scanline(int row) const;
  // Row `row` of alpha bytes, or null without an alpha channel.
  std::uint8_t* AlphaScanline(int row);
  const std::uint8_t* AlphaScanline(int row) const;

  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;
  // Takes a bitmap's colours (not its alpha: the picture has no transparency afterwards), or
  // another PNG whole.
  void Assign(const platform::TPersistent* source) override;
  const platform::gdiplus::Bitmap& Raster() const override;

 private:
  void invalidate() { raster_.reset(); }
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> bgr_;    // width*3 bytes per row
  std::vector<std::uint8_t> alpha_;  // width bytes per row, or empty
  std::optional<std::uint32_t> transparent_;  // 0x00BBGGRR of ptmBit
  int compressionLevel_ = 7;
  mutable std::unique_ptr<platform::gdiplus::Bitmap> raster_;
};

}  // namespace vcl
