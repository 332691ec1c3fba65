#pragma once
// TJPEGImage: a JPEG picture (libjpeg). Loading decodes the picture; saving encodes the
// pixels held at CompressionQuality (1..100, the VCL's default 90).

#include "platform/vcl/graphics.h"

namespace vcl {

class TJPEGImage : public TGraphic {
  ZORV_CLASS(TJPEGImage, TGraphic)

 public:
  TJPEGImage();
  ~TJPEGImage() override;

  int Width() const override { return pixels_->width(); }
  int Height() const override { return pixels_->height(); }

  int CompressionQuality() const { return quality_; }
  void SetCompressionQuality(int quality);
  // Saving writes a one-channel picture.
  bool Grayscale() const { return grayscale_; }
  void SetGrayscale(bool value) { grayscale_ = value; }

  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;
  // Takes any graphic's pixels (drawn over white where they are transparent).
  void Assign(const platform::TPersistent* source) override;
  const platform::gdiplus::Bitmap& Raster() const override { return *pixels_; }

 private:
  std::unique_ptr<platform::gdiplus::Bitmap> pixels_;  // opaque
  int quality_ = 90;
  bool grayscale_ = false;
};

}  // namespace vcl
