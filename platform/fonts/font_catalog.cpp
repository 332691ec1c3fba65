#include "platform/fonts/font_catalog.h"

#include <algorithm>

#include "fontconfig_handles.h"
#include "platform/class_info.h"

namespace platform::fonts {

namespace detail {

std::mutex& FontsLock() {
  static std::mutex lock;
  return lock;
}

FcConfig* CurrentConfig() {
  // FcConfigGetCurrent loads the configuration (FONTCONFIG_FILE first) the first time.
  return FcConfigGetCurrent();
}

FT_Library FreeTypeLibrary() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

}  // namespace detail

std::vector<std::string> FontFamilies() {
  std::lock_guard lock(detail::FontsLock());
  std::vector<std::string> names;
  FcConfig* config = detail::CurrentConfig();
  if (!config) return names;
  detail::Pattern all(FcPatternCreate());
  detail::ObjectSet objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (!all || !objects) return names;
  detail::FontSet fonts(FcFontList(config, all.get(), objects.get()));
  if (!fonts) return names;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* family = nullptr;
    for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
      names.emplace_back(reinterpret_cast<const char*>(family));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool HasFontFamily(const std::string& name) {
  const std::vector<std::string> families = FontFamilies();
  return std::any_of(families.begin(), families.end(),
                     [&](const std::string& family) { return SameText(family, name); });
}

bool AddAppFontFile(const std::filesystem::path& file) {
  std::lock_guard lock(detail::FontsLock());
  FcConfig* config = detail::CurrentConfig();
  if (!config) return false;
  // fontconfig adds a file it cannot scan as an empty entry and still says yes: the file must
  // give at least one face.
  const std::size_t before = [&] {
    FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
    return set ? static_cast<std::size_t>(set->nfont) : 0u;
  }();
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()))) return false;
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  return set && static_cast<std::size_t>(set->nfont) > before;
}

std::vector<std::filesystem::path> AppFontFiles() {
  std::lock_guard lock(detail::FontsLock());
  std::vector<std::filesystem::path> files;
  FcConfig* config = detail::CurrentConfig();
  FcFontSet* set = config ? FcConfigGetFonts(config, FcSetApplication) : nullptr;
  if (!set) return files;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
    const std::filesystem::path path(reinterpret_cast<const char*>(file));
    if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
  }
  return files;
}

void ClearAppFontFiles() {
  std::lock_guard lock(detail::FontsLock());
  if (FcConfig* config = detail::CurrentConfig()) FcConfigAppFontClear(config);
}

}  // namespace platform::fonts
