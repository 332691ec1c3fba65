#pragma once
// Font families, fonts and string formats. libgdiplus returns Ok for a family it does not
// have and silently substitutes another; FontFamily::find reports FontFamilyNotFound instead,
// and FontFamily::resolve says which family was really given, so callers apply their own
// fallback rule and log it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdiplus/handle.h"
#include "platform/gdiplus/types.h"

namespace platform::gdiplus {

class FontFamily {
 public:
  // The installed family whose name equals `name` ignoring case; throws
  // Error(FontFamilyNotFound) when fontconfig has no such family.
  static FontFamily find(const std::u16string& name);
  // The family fontconfig gives for `name`, even a substitute: `exact` tells which.
  struct Resolved;
  static Resolved resolve(const std::u16string& name);
  // Every installed family, in the collection's order.
  static std::vector<FontFamily> installed();
  // Family names compare as GDI+ compares them: ignoring the case of ASCII and Latin-1 letters.
  static bool sameName(std::u16string_view a, std::u16string_view b);

  std::u16string name() const;
  flat::GpFontFamily* native() const { return native_.get(); }

 private:
  friend class Font;
  explicit FontFamily(flat::GpFontFamily* native) : native_(native) {}
  detail::Handle<flat::GpFontFamily, flat::GdipCloneFontFamily, flat::GdipDeleteFontFamily> native_;
};

struct FontFamily::Resolved {
  FontFamily family;
  bool exact;
};

class Font {
 public:
  // `style` is an or of FontStyle bits (bold 1, italic 2, underline 4, strikeout 8).
  Font(const FontFamily& family, float size, int style = FontStyleRegular, Unit unit = UnitPoint);

  float size() const;
  Unit unit() const;
  int style() const;
  std::u16string familyName() const;
  flat::GpFont* native() const { return native_.get(); }

 private:
  detail::Handle<flat::GpFont, flat::GdipCloneFont, flat::GdipDeleteFont> native_;
};

// GDI+ lays text out with a padding of a sixth of the font's em at each end of a line (text is
// drawn that far inside its layout and measured that much wider), except with the generic
// typographic format, which GDI-like callers use for text placed exactly. libgdiplus pads
// neither way; Graphics adds the padding for every other format.
class StringFormat {
 public:
  explicit StringFormat(int flags = 0);
  // GDI+'s generic typographic format (flags NoFitBlackBox, LineLimit and NoClip; no
  // padding). Copies and later flag changes stay typographic.
  static StringFormat genericTypographic();

  void setFlags(int flags);
  void setAlignment(StringAlignment alignment);
  void setLineAlignment(StringAlignment alignment);
  void setHotkeyPrefix(HotkeyPrefix prefix);
  void setTrimming(StringTrimming trimming);
  StringAlignment alignment() const;
  StringAlignment lineAlignment() const;
  bool typographic() const { return typographic_; }
  flat::GpStringFormat* native() const { return native_.get(); }

 private:
  detail::Handle<flat::GpStringFormat, flat::GdipCloneStringFormat, flat::GdipDeleteStringFormat> native_;
  bool typographic_ = false;
};

}  // namespace platform::gdiplus
