#pragma once
// The VCL font: a family name, a size in points or a height in pixels, styles, a colour, a
// character set and a pitch, with a change notification. Sizes and heights convert at 96 dots
// per inch, the screen resolution the programs are laid out for: a negative Height is the
// character height (Height = -MulDiv(Size, 96, 72)), a positive one the cell height (which
// reads back as a negative Size).
//
// Default font (as DefFontData of the VCL the programs were built with): "Tahoma", 8 points
// (Height -11), no styles, clWindowText, DEFAULT_CHARSET, fpDefault. "Tahoma" is also the
// default family of the base library's GDI+ fonts, and the project's fontconfig file provides it.

#include <cstdint>
#include <string>

#include "platform/persistent.h"
#include "platform/vcl/color.h"

namespace vcl {

ZORV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = platform::TSet<TFontStyle>;

ZORV_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset GB2312_CHARSET = 134;

// Windows' MulDiv: a * b / c computed wide and rounded half away from zero; -1 when c is 0 or
// the result does not fit an int.
int MulDiv(int a, int b, int c);

// The resolution Size and Height convert at.
constexpr int kScreenPixelsPerInch = 96;

class TFont : public platform::TPersistent {
  ZORV_CLASS(TFont, platform::TPersistent)
 public:
  static constexpr const char* kDefaultName = "Tahoma";
  static constexpr int kDefaultHeight = -11;  // 8 points
  // The largest size a font dialog offers; sizes from files beyond it are drawn at it, since
  // the rasteriser fails on much larger ones.
  static constexpr int kMaxDrawablePoints = 1638;

  TFont() = default;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name);
  int GetSize() const;
  void SetSize(int points);
  int GetHeight() const { return height_; }
  void SetHeight(int pixels);
  TFontStyles GetStyle() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  TFontCharset GetCharset() const { return charset_; }
  void SetCharset(TFontCharset charset);
  TFontPitch GetPitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);

  // Copies every property of another font (one OnChange); other sources as TPersistent.
  void Assign(const platform::TPersistent* source) override;

  // Fired after any property changed (once per Assign).
  platform::TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  std::string name_ = kDefaultName;
  int height_ = kDefaultHeight;
  TFontStyles style_;
  TColor color_ = clWindowText;
  TFontCharset charset_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
};

}  // namespace vcl
