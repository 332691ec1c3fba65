#pragma once
// Owning handles of the fontconfig and FreeType objects this module makes, and the lock that
// serialises its use of both (FreeType's library object is not thread-safe, and the
// configuration may change under a lookup when a file is added).

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>

namespace platform::fonts::detail {

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetFree {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct CharSetFree {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct StrListFree {
  void operator()(FcStrList* l) const { FcStrListDone(l); }
};
struct FaceFree {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};

using Pattern = std::unique_ptr<FcPattern, PatternFree>;
using FontSet = std::unique_ptr<FcFontSet, FontSetFree>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetFree>;
using CharSet = std::unique_ptr<FcCharSet, CharSetFree>;
using StrList = std::unique_ptr<FcStrList, StrListFree>;
using Face = std::unique_ptr<FT_FaceRec_, FaceFree>;

std::mutex& FontsLock();

// fontconfig's current configuration, loaded on first use; null when it cannot be loaded.
FcConfig* CurrentConfig();

// The process's FreeType library, made on first use; null when FreeType cannot start.
// Under FontsLock only.
FT_Library FreeTypeLibrary();

}  // namespace platform::fonts::detail
