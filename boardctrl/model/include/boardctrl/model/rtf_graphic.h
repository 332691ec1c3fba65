#pragma once
// TRuvoRTFGraphic: the rich text of a text box, kept as the RTF bytes the editor wrote, and
// rendered on request into a transparent 32-bit picture (platform/richtext) that the box then
// draws onto its corners. Stored as the Base64 content of its element.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

#include "base/xml_persistent.h"
#include "base/zorv_bitmap.h"
#include "platform/gdiplus/alpha_mask.h"
#include "platform/gdiplus/types.h"

namespace boardctrl {

class TRuvoRTFGraphic : public zorv::TXmlPersistent {
  ZORV_CLASS(TRuvoRTFGraphic, zorv::TXmlPersistent)

 public:
  // The largest picture a box renders, in pixels: boxes come from documents, and each
  // rendering holds a picture of the box's size in memory.
  static constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;
  // The largest picture a box keeps between paints (4 MB); a larger one is rendered at every
  // paint and let go after it.
  static constexpr std::int64_t kMaxKeptPixels = 1024 * 1024;

  TRuvoRTFGraphic() = default;

  // The whole stream, from position 0, replaces the RTF bytes.
  void LoadRTF(std::istream& stream);
  void LoadRTF(std::string bytes);
  const std::string& RTF() const { return rtf_; }
  bool Changed() const { return changed_; }

  // Another graphic gives its bytes; anything else as TXmlPersistent.
  void Assign(const platform::TPersistent* source) override;
  // The RTF rendered at width x height with every inked pixel's alpha set to `alpha` (not
  // multiplied). The picture is kept: it is rendered again only for other bytes, another
  // size or another alpha, when Changed() tells so. RTF the renderer cannot read, a size of 0
  // or a picture larger than kMaxPicturePixels give a fully transparent (or empty) picture.
  const platform::gdiplus::Bitmap& GetImage(int width, int height, std::uint8_t alpha);
  // The smallest rectangle of the last picture GetImage gave that holds all its ink (empty
  // when nothing is inked): a box drawn 1:1 draws only this part.
  const platform::gdiplus::Rect& InkBounds() const { return inkBounds_; }
  // The inked part of the last picture as one colour through a mask, when the picture is inked
  // in one opaque colour (the usual sentence) and kept between paints: a box drawn 1:1 fills
  // it instead of drawing that part, which puts the same pixels.
  const std::optional<platform::gdiplus::OneColourMask>& InkMask() const { return inkMask_; }
  // Lets go of a picture larger than kMaxKeptPixels (the next GetImage renders again).
  void DropLargePicture();

  // Content that is no Base64 reads as no RTF (logged).
  void LoadFromXmlNode(platform::XmlNode node) override;
  void SaveToXmlNode(platform::XmlNode node) override;

 private:
  void Render(int width, int height, std::uint8_t alpha);

  zorv::TZorvBitmap picture_;
  platform::gdiplus::Rect inkBounds_;
  std::optional<platform::gdiplus::OneColourMask> inkMask_;  // made with the picture, dropped with it
  bool changed_ = true;  // the bytes changed since the picture was rendered
  int renderedWidth_ = 0, renderedHeight_ = 0;
  std::uint8_t renderedAlpha_ = 0;
  std::string rtf_;
};

// Every inked pixel (alpha not 0) of the bitmap gets `alpha`; fully transparent ones stay so.
void SetInkAlpha(zorv::TZorvBitmap& bitmap, std::uint8_t alpha);
// The smallest rectangle holding every inked pixel of the bitmap; empty when none is inked.
platform::gdiplus::Rect InkBoundsOf(zorv::TZorvBitmap& bitmap);

}  // namespace boardctrl
