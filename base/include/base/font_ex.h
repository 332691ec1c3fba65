#pragma once
// TZorvFontEx: a persistent font description (family name, size in points, styles and an owned
// text brush) that builds its GDI+ font on first use and after every change of itself or of its
// brush, and converts to and from a VCL font.
//
// A family that is not installed is drawn with the default family ("Tahoma") and logged; the
// stored FontName is kept, so a document saved again keeps its author's font.

#include <memory>
#include <string>

#include "base/brush_ex.h"
#include "base/gdip_base_ex.h"
#include "platform/gdiplus/font.h"

namespace vcl {
class TFont;
}

namespace zorv {

class TZorvFontEx : public TZorvGDIPBaseEx {
  ZORV_CLASS(TZorvFontEx, TZorvGDIPBaseEx)

 public:
  static constexpr const char* kDefaultFontName = "Tahoma";
  static constexpr float kDefaultSize = 9.0f;

  // "Tahoma", 9 points, regular, an opaque black solid brush.
  TZorvFontEx();

  bool GetBold() const { return bold_; }
  void SetBold(bool value);
  TZorvBrushEx* Brush() const { return brush_.get(); }
  // The owned brush takes the given one's properties (its own notification reaches the font).
  void SetBrush(const TZorvBrushEx* brush);
  const std::string& GetFontName() const { return fontName_; }
  // Stored and notified when the text differs (exact comparison).
  void SetFontName(const std::string& value);
  bool GetItalic() const { return italic_; }
  void SetItalic(bool value);
  float GetSize() const { return size_; }
  // A size single-equal to the current one changes nothing.
  void SetSize(float value);
  bool GetStrikeout() const { return strikeout_; }
  void SetStrikeout(bool value);
  bool GetUnderline() const { return underline_; }
  void SetUnderline(bool value);

  // The GDI+ font in points, rebuilt when dirty; owned by this object. The family is looked up
  // in the installed families ignoring case; a missing one falls back to "Tahoma", and without
  // that to the family fontconfig substitutes for it (both logged).
  const platform::gdiplus::Font& GetGPFont() const;
  // The name of the family the GDI+ font was built from (after any fallback); builds it.
  std::string GetGPFamilyName() const;

  // Name, absolute size, the four styles and the colour (as an opaque solid brush) of a VCL
  // font; nothing for null. One notification.
  void AssignFromFont(const vcl::TFont* font);
  // Name, size rounded (halves to even), exactly the set styles and the brush's solid colour
  // without its alpha into a VCL font; nothing for null.
  void AssignToFont(vcl::TFont* font) const;

 private:
  bool bold_ = false;
  std::unique_ptr<TZorvBrushEx> brush_;
  std::string fontName_ = kDefaultFontName;
  bool italic_ = false;
  float size_ = kDefaultSize;
  bool strikeout_ = false;
  bool underline_ = false;
  mutable std::unique_ptr<platform::gdiplus::Font> native_;
};

}  // namespace zorv
