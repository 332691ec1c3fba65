#include "platform/gdiplus/font.h"

#include <utility>

#include "platform/gdiplus/status.h"

namespace platform::gdiplus {

using namespace flat;

namespace {

constexpr std::uint16_t kLanguageNeutral = 0;

char16_t foldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);  // Latin-1 capitals
  return c;
}

}  // namespace

bool FontFamily::sameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

FontFamily::Resolved FontFamily::resolve(const std::u16string& name) {
  ensureStarted();
  GpFontFamily* native = nullptr;
  // fontconfig answers every name with its best match, so the real family is read back.
  GDIP_CHECK(GdipCreateFontFamilyFromName(name.c_str(), nullptr, &native));
  FontFamily family(native);
  const bool exact = sameName(family.name(), name);
  return Resolved{std::move(family), exact};
}

FontFamily FontFamily::find(const std::u16string& name) {
  Resolved r = resolve(name);
  if (!r.exact) throw Error(FontFamilyNotFound, "font family not installed");
  return std::move(r.family);
}

std::vector<FontFamily> FontFamily::installed() {
  ensureStarted();
  GpFontCollection* collection = nullptr;  // owned by libgdiplus, shared by all callers
  GDIP_CHECK(GdipNewInstalledFontCollection(&collection));
  INT count = 0;
  GDIP_CHECK(GdipGetFontCollectionFamilyCount(collection, &count));
  std::vector<GpFontFamily*> natives(static_cast<std::size_t>(std::max(count, 0)), nullptr);
  INT found = 0;
  if (count > 0) GDIP_CHECK(GdipGetFontCollectionFamilyList(collection, count, natives.data(), &found));
  std::vector<FontFamily> families;
  // libgdiplus makes new family objects for the list; the caller owns them.
  for (INT i = 0; i < found && i < count; ++i) families.push_back(FontFamily(natives[i]));
  return families;
}

std::u16string FontFamily::name() const {
  WCHAR buffer[32] = {};
  GDIP_CHECK(GdipGetFamilyName(native_.get(), buffer, kLanguageNeutral));
  std::u16string s(buffer, 32);
  s.resize(s.find(u'\0') == std::u16string::npos ? 32 : s.find(u'\0'));
  return s;
}

Font::Font(const FontFamily& family, float size, int style, Unit unit) {
  GDIP_CHECK(GdipCreateFont(family.native(), size, style, unit, native_.out()));
}

float Font::size() const {
  REAL s = 0;
  GDIP_CHECK(GdipGetFontSize(native_.get(), &s));
  return s;
}

Unit Font::unit() const {
  INT u = UnitPoint;
  GDIP_CHECK(GdipGetFontUnit(native_.get(), &u));
  return static_cast<Unit>(u);
}

int Font::style() const {
  INT s = 0;
  GDIP_CHECK(GdipGetFontStyle(native_.get(), &s));
  return s;
}

std::u16string Font::familyName() const {
  GpFontFamily* family = nullptr;
  GDIP_CHECK(GdipGetFamily(native_.get(), &family));
  return FontFamily(family).name();
}

StringFormat::StringFormat(int flags) {
  ensureStarted();
  GDIP_CHECK(GdipCreateStringFormat(flags, kLanguageNeutral, native_.out()));
}

StringFormat StringFormat::genericTypographic() {
  StringFormat format(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit | StringFormatFlagsNoClip);
  format.typographic_ = true;
  return format;
}

void StringFormat::setFlags(int flags) { GDIP_CHECK(GdipSetStringFormatFlags(native_.get(), flags)); }
void StringFormat::setAlignment(StringAlignment a) { GDIP_CHECK(GdipSetStringFormatAlign(native_.get(), a)); }
void StringFormat::setLineAlignment(StringAlignment a) { GDIP_CHECK(GdipSetStringFormatLineAlign(native_.get(), a)); }
void StringFormat::setHotkeyPrefix(HotkeyPrefix p) { GDIP_CHECK(GdipSetStringFormatHotkeyPrefix(native_.get(), p)); }
void StringFormat::setTrimming(StringTrimming t) { GDIP_CHECK(GdipSetStringFormatTrimming(native_.get(), t)); }

StringAlignment StringFormat::alignment() const {
  INT a = 0;
  GDIP_CHECK(GdipGetStringFormatAlign(native_.get(), &a));
  return static_cast<StringAlignment>(a);
}

StringAlignment StringFormat::lineAlignment() const {
  INT a = 0;
  GDIP_CHECK(GdipGetStringFormatLineAlign(native_.get(), &a));
  return static_cast<StringAlignment>(a);
}

}  // namespace platform::gdiplus
