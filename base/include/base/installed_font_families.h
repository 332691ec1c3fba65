#pragma once
// TZorvInstalledFontFamilies: the catalogue of the installed font families through which the
// persistent fonts find their family. It is read again on every lookup, so fonts installed
// while the program runs are found. Main thread only, like all drawing.

#include <string>
#include <vector>

#include "platform/gdiplus/font.h"

namespace zorv {

class TZorvInstalledFontFamilies {
 public:
  TZorvInstalledFontFamilies() = default;
  TZorvInstalledFontFamilies(const TZorvInstalledFontFamilies&) = delete;
  TZorvInstalledFontFamilies& operator=(const TZorvInstalledFontFamilies&) = delete;

  // Reads the installed families again, in the collection's order. Families handed out by an
  // earlier Find are freed.
  void Refresh();
  // Refresh, then the family whose name equals `name` ignoring case; null when none. The
  // family stays valid until the next Refresh or Find.
  const platform::gdiplus::FontFamily* Find(const std::string& name);

  int Count() const { return static_cast<int>(families_.size()); }
  // The family names (UTF-8), parallel to the families.
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<platform::gdiplus::FontFamily> families_;
  std::vector<std::string> names_;
};

// The process's catalogue, made on first use.
TZorvInstalledFontFamilies& InstalledFontFamilies();

}  // namespace zorv
