#pragma once
// Font families, fonts and string formats. libgdiplus returns Ok for a family it does not
// have and silently substitutes another; FontFamily::find reports FontFamilyNotFound instead,
// and FontFamily::resolve says which family was really given, so callers apply their own
// fallback rule and log it.

#include <string>
#include <vector>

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

  FontFamily(const FontFamily& other);
  FontFamily& operator=(const FontFamily& other);
  FontFamily(FontFamily&& other) noexcept;
  FontFamily& operator=(FontFamily&& other) noexcept;
  ~FontFamily();

  std::u16string name() const;
  flat::GpFontFamily* native() const { return native_; }

 private:
  friend class Font;
  explicit FontFamily(flat::GpFontFamily* native) : native_(native) {}
  flat::GpFontFamily* native_ = nullptr;
};

struct FontFamily::Resolved {
  FontFamily family;
  bool exact;
};

class Font {
 public:
  // `style` is an or of FontStyle bits (bold 1, italic 2, underline 4, strikeout 8).
  Font(const FontFamily& family, float size, int style = FontStyleRegular, Unit unit = UnitPoint);
  Font(const Font& other);
  Font& operator=(const Font& other);
  Font(Font&& other) noexcept;
  Font& operator=(Font&& other) noexcept;
  ~Font();

  float size() const;
  int style() const;
  std::u16string familyName() const;
  flat::GpFont* native() const { return native_; }

 private:
  flat::GpFont* native_ = nullptr;
};

class StringFormat {
 public:
  explicit StringFormat(int flags = 0);
  StringFormat(const StringFormat& other);
  StringFormat& operator=(const StringFormat& other);
  StringFormat(StringFormat&& other) noexcept;
  StringFormat& operator=(StringFormat&& other) noexcept;
  ~StringFormat();

  void setFlags(int flags);
  void setAlignment(StringAlignment alignment);
  void setLineAlignment(StringAlignment alignment);
  void setHotkeyPrefix(HotkeyPrefix prefix);
  void setTrimming(StringTrimming trimming);
  StringAlignment alignment() const;
  StringAlignment lineAlignment() const;
  flat::GpStringFormat* native() const { return native_; }

 private:
  flat::GpStringFormat* native_ = nullptr;
};

}  // namespace platform::gdiplus
