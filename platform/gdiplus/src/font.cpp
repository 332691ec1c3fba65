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

bool equalIgnoringCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

}  // namespace

FontFamily::Resolved FontFamily::resolve(const std::u16string& name) {
  ensureStarted();
  GpFontFamily* native = nullptr;
  // fontconfig answers every name with its best match, so the real family is read back.
  GDIP_CHECK(GdipCreateFontFamilyFromName(name.c_str(), nullptr, &native));
  FontFamily family(native);
  const bool exact = equalIgnoringCase(family.name(), name);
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

FontFamily::FontFamily(const FontFamily& other) { GDIP_CHECK(GdipCloneFontFamily(other.native_, &native_)); }

FontFamily& FontFamily::operator=(const FontFamily& other) {
  if (this != &other) {
    FontFamily copy(other);
    std::swap(native_, copy.native_);
  }
  return *this;
}

FontFamily::FontFamily(FontFamily&& other) noexcept : native_(std::exchange(other.native_, nullptr)) {}

FontFamily& FontFamily::operator=(FontFamily&& other) noexcept {
  std::swap(native_, other.native_);
  return *this;
}

FontFamily::~FontFamily() {
  if (native_) GdipDeleteFontFamily(native_);
}

std::u16string FontFamily::name() const {
  WCHAR buffer[32] = {};
  GDIP_CHECK(GdipGetFamilyName(native_, buffer, kLanguageNeutral));
  std::u16string s(buffer, 32);
  s.resize(s.find(u'\0') == std::u16string::npos ? 32 : s.find(u'\0'));
  return s;
}

Font::Font(const FontFamily& family, float size, int style, Unit unit) {
  GDIP_CHECK(GdipCreateFont(family.native(), size, style, unit, &native_));
}

Font::Font(const Font& other) { GDIP_CHECK(GdipCloneFont(other.native_, &native_)); }

Font& Font::operator=(const Font& other) {
  if (this != &other) {
    Font copy(other);
    std::swap(native_, copy.native_);
  }
  return *this;
}

Font::Font(Font&& other) noexcept : native_(std::exchange(other.native_, nullptr)) {}

Font& Font::operator=(Font&& other) noexcept {
  std::swap(native_, other.native_);
  return *this;
}

Font::~Font() {
  if (native_) GdipDeleteFont(native_);
}

float Font::size() const {
  REAL s = 0;
  GDIP_CHECK(GdipGetFontSize(native_, &s));
  return s;
}

int Font::style() const {
  INT s = 0;
  GDIP_CHECK(GdipGetFontStyle(native_, &s));
  return s;
}

std::u16string Font::familyName() const {
  GpFontFamily* family = nullptr;
  GDIP_CHECK(GdipGetFamily(native_, &family));
  return FontFamily(family).name();
}

StringFormat::StringFormat(int flags) {
  ensureStarted();
  GDIP_CHECK(GdipCreateStringFormat(flags, kLanguageNeutral, &native_));
}

StringFormat::StringFormat(const StringFormat& other) {
  GDIP_CHECK(GdipCloneStringFormat(other.native_, &native_));
}

StringFormat& StringFormat::operator=(const StringFormat& other) {
  if (this != &other) {
    StringFormat copy(other);
    std::swap(native_, copy.native_);
  }
  return *this;
}

StringFormat::StringFormat(StringFormat&& other) noexcept : native_(std::exchange(other.native_, nullptr)) {}

StringFormat& StringFormat::operator=(StringFormat&& other) noexcept {
  std::swap(native_, other.native_);
  return *this;
}

StringFormat::~StringFormat() {
  if (native_) GdipDeleteStringFormat(native_);
}

void StringFormat::setFlags(int flags) { GDIP_CHECK(GdipSetStringFormatFlags(native_, flags)); }
void StringFormat::setAlignment(StringAlignment a) { GDIP_CHECK(GdipSetStringFormatAlign(native_, a)); }
void StringFormat::setLineAlignment(StringAlignment a) { GDIP_CHECK(GdipSetStringFormatLineAlign(native_, a)); }
void StringFormat::setHotkeyPrefix(HotkeyPrefix p) { GDIP_CHECK(GdipSetStringFormatHotkeyPrefix(native_, p)); }
void StringFormat::setTrimming(StringTrimming t) { GDIP_CHECK(GdipSetStringFormatTrimming(native_, t)); }

StringAlignment StringFormat::alignment() const {
  INT a = 0;
  GDIP_CHECK(GdipGetStringFormatAlign(native_, &a));
  return static_cast<StringAlignment>(a);
}

StringAlignment StringFormat::lineAlignment() const {
  INT a = 0;
  GDIP_CHECK(GdipGetStringFormatLineAlign(native_, &a));
  return static_cast<StringAlignment>(a);
}

}  // namespace platform::gdiplus
