#pragma once
// TMetafile: an enhanced (EMF) or Windows (WMF) metafile. A loaded metafile keeps its bytes
// and saves them unchanged while Enhanced still names their kind; it draws from the GDI+
// layer's playback. A metafile made from a picture (SetImage), or one asked for the other kind,
// records its picture as one DIB drawn over its frame and is written as EMF or placeable WMF,
// as Enhanced says.

#include <cstdint>
#include <vector>

#include "platform/vcl/graphics.h"

namespace vcl {

class TMetafile : public TGraphic {
  ZORV_CLASS(TMetafile, TGraphic)

 public:
  TMetafile();
  ~TMetafile() override;

  int Width() const override { return Raster().width(); }
  int Height() const override { return Raster().height(); }

  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool value) { enhanced_ = value; }
  // Logical units per inch of a WMF, and the resolution a recorded picture is written at.
  int Inch() const { return inch_; }
  void SetInch(int value) { inch_ = value > 0 ? value : 96; }
  // The frame in 0.01 mm (recorded pictures).
  int MMWidth() const { return mmWidth_; }
  int MMHeight() const { return mmHeight_; }
  void SetMMWidth(int value) { mmWidth_ = value; }
  void SetMMHeight(int value) { mmHeight_ = value; }

  // Records the picture over the whole frame; the frame becomes the picture's size at Inch.
  void SetImage(const platform::gdiplus::Bitmap& picture);
  // The bytes of a loaded metafile (of the kind it was loaded as); empty for a recorded one.
  const std::vector<std::uint8_t>& Data() const { return data_; }

  void LoadFromStream(std::istream& stream) override;
  void SaveToStream(std::ostream& stream) const override;
  void Assign(const platform::TPersistent* source) override;
  const platform::gdiplus::Bitmap& Raster() const override;

 private:
  std::vector<std::uint8_t> recordEmf() const;
  std::vector<std::uint8_t> recordWmf() const;
  bool enhanced_ = true;
  bool dataEnhanced_ = true;  // the kind of data_
  int inch_ = 96;
  int mmWidth_ = 0, mmHeight_ = 0;
  std::vector<std::uint8_t> data_;
  std::unique_ptr<platform::gdiplus::Bitmap> raster_;
};

}  // namespace vcl
