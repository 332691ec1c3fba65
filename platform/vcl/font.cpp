#include "platform/vcl/font.h"

#include <cstdlib>
#include <limits>

namespace vcl {

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long num = static_cast<long long>(a) * b;
  const long long den = c;
  // Round half away from zero, as Windows does.
  long long q = (std::llabs(num) * 2 + std::llabs(den)) / (std::llabs(den) * 2);
  if ((num < 0) != (den < 0)) q = -q;
  // Windows answers -1 when the result does not fit.
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}

ZORV_PUBLISHED(TFont,
               prop("Charset", &Self::GetCharset, &Self::SetCharset),
               prop("Color", &Self::GetColor, &Self::SetColor),
               prop("Height", &Self::GetHeight, &Self::SetHeight),
               prop("Name", &Self::GetName, &Self::SetName),
               prop("Pitch", &Self::GetPitch, &Self::SetPitch),
               prop("Size", &Self::GetSize, &Self::SetSize),
               prop("Style", &Self::GetStyle, &Self::SetStyle))

void TFont::SetName(const std::string& name) {
  // The VCL keeps the current name for an empty one.
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}

int TFont::GetSize() const { return -MulDiv(height_, 72, kScreenPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, kScreenPixelsPerInch, 72)); }

void TFont::SetHeight(int pixels) {
  if (pixels == height_) return;
  height_ = pixels;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TFont::Assign(const platform::TPersistent* source) {
  const auto* other = dynamic_cast<const TFont*>(source);
  if (!other) {
    inherited::Assign(source);
    return;
  }
  if (other == this) return;
  name_ = other->name_;
  height_ = other->height_;
  style_ = other->style_;
  color_ = other->color_;
  charset_ = other->charset_;
  pitch_ = other->pitch_;
  Changed();
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace vcl
