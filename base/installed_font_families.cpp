#include "base/installed_font_families.h"

#include "platform/utf.h"

namespace zorv {

namespace gp = platform::gdiplus;

void TZorvInstalledFontFamilies::Refresh() {
  families_.clear();
  names_.clear();
  families_ = gp::FontFamily::installed();
  names_.reserve(families_.size());
  for (const gp::FontFamily& f : families_) names_.push_back(platform::utf16ToUtf8(f.name()));
}

const gp::FontFamily* TZorvInstalledFontFamilies::Find(const std::string& name) {
  Refresh();
  // Compared in UTF-16, where GDI+ folds letter case; no code page can lose characters here.
  const std::u16string wanted = platform::utf8ToUtf16(name);
  for (const gp::FontFamily& f : families_)
    if (gp::FontFamily::sameName(f.name(), wanted)) return &f;
  return nullptr;
}

TZorvInstalledFontFamilies& InstalledFontFamilies() {
  static TZorvInstalledFontFamilies catalogue;
  return catalogue;
}

}  // namespace zorv
