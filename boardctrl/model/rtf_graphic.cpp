#include "boardctrl/model/rtf_graphic.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "platform/debug_output.h"
#include "platform/gdiplus/status.h"
#include "platform/richtext/rich_text_renderer.h"
#include "platform/xml.h"

namespace boardctrl {

namespace gp = platform::gdiplus;

ZORV_PUBLISHED(TRuvoRTFGraphic)

void SetInkAlpha(zorv::TZorvBitmap& bitmap, std::uint8_t alpha) {
  if (bitmap.isEmpty()) return;
  const bool wasLocked = bitmap.Locked();
  const zorv::TZorvBitmapLock* lock = bitmap.LockBits();
  for (int y = 0; y < lock->Height; ++y) {
    std::uint8_t* p = bitmap.ScanLine(y);
    for (int x = 0; x < lock->Width; ++x, p += 4)
      if (p[3] != 0) p[3] = alpha;
  }
  if (!wasLocked) bitmap.UnlockBits();
}

gp::Rect InkBoundsOf(zorv::TZorvBitmap& bitmap) {
  if (bitmap.isEmpty()) return {};
  const bool wasLocked = bitmap.Locked();
  const zorv::TZorvBitmapLock* lock = bitmap.LockBits();
  int left = lock->Width, right = -1, top = lock->Height, bottom = -1;
  for (int y = 0; y < lock->Height; ++y) {
    const std::uint8_t* row = bitmap.ScanLine(y);
    int first = 0;
    while (first < lock->Width && row[first * 4 + 3] == 0) ++first;
    if (first == lock->Width) continue;
    int last = lock->Width - 1;
    while (row[last * 4 + 3] == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (!wasLocked) bitmap.UnlockBits();
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

void TRuvoRTFGraphic::LoadRTF(std::istream& stream) {
  stream.clear();
  stream.seekg(0);
  LoadRTF(std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()));
}

void TRuvoRTFGraphic::LoadRTF(std::string bytes) {
  rtf_ = std::move(bytes);
  changed_ = true;
}

void TRuvoRTFGraphic::Assign(const platform::TPersistent* source) {
  if (const auto* other = dynamic_cast<const TRuvoRTFGraphic*>(source)) {
    LoadRTF(other->rtf_);
    return;
  }
  zorv::TXmlPersistent::Assign(source);
}

const gp::Bitmap& TRuvoRTFGraphic::GetImage(int width, int height, std::uint8_t alpha) {
  if (changed_ || width != renderedWidth_ || height != renderedHeight_ || alpha != renderedAlpha_) {
    Render(width, height, alpha);
    changed_ = false;
    renderedWidth_ = width;
    renderedHeight_ = height;
    renderedAlpha_ = alpha;
  }
  return picture_;
}

void TRuvoRTFGraphic::DropLargePicture() {
  if (std::int64_t{picture_.width()} * picture_.height() <= kMaxKeptPixels) return;
  picture_ = zorv::TZorvBitmap();
  inkBounds_ = {};
  inkMask_.reset();
  changed_ = true;
}

void TRuvoRTFGraphic::Render(int width, int height, std::uint8_t alpha) {
  const bool fits = width > 0 && height > 0 && std::int64_t{width} * height <= kMaxPicturePixels;
  picture_ = zorv::TZorvBitmap(fits ? width : 0, fits ? height : 0);
  inkBounds_ = {};
  inkMask_.reset();
  if (!fits) {
    if (width > 0 && height > 0) platform::debugOutput("text box: " + std::to_string(width) + " x " +
                                                       std::to_string(height) + " is too large to render");
    return;
  }
  try {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rtf_.data());
    picture_ = zorv::TZorvBitmap(platform::richtext::renderRtf(std::span(bytes, rtf_.size()), width, height));
  } catch (const std::exception& e) {
    // The picture keeps what was drawn (here: nothing), as the rich-text engine's failures did.
    platform::debugOutput(std::string("text box: rendering failed: ") + e.what());
  }
  if (alpha != 255) SetInkAlpha(picture_, alpha);
  inkBounds_ = InkBoundsOf(picture_);
  // Only a kept picture is worth its mask: a larger one is rendered again at every paint.
  if (inkBounds_.Width > 0 && std::int64_t{width} * height <= kMaxKeptPixels)
    inkMask_ = gp::AlphaMask::ofOneColour(picture_, inkBounds_);
}

void TRuvoRTFGraphic::LoadFromXmlNode(platform::XmlNode node) {
  zorv::TXmlPersistent::LoadFromXmlNode(node);
  std::string bytes;
  try {
    bytes = node.BinaryString();
  } catch (const platform::EXmlError& e) {
    platform::debugOutput(std::string("text box: RTF content is no Base64: ") + e.what());
  }
  LoadRTF(std::move(bytes));
}

void TRuvoRTFGraphic::SaveToXmlNode(platform::XmlNode node) {
  zorv::TXmlPersistent::SaveToXmlNode(node);
  node.SetBinaryString(rtf_);
}

}  // namespace boardctrl
