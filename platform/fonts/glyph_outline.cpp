#include "platform/fonts/glyph_outline.h"

#include <algorithm>
#include <limits>

#include "fontconfig_handles.h"
// After ft2build.h, which defines the header macros.
#include FT_OUTLINE_H

namespace platform::fonts {

namespace {

// The size the native outline query is asked at: 1024 points on a 96-dpi screen.
constexpr FT_F26Dot6 kOutlinePoints = 1024 * 64;
constexpr FT_UInt kScreenDpi = 96;

struct Candidate {
  FontFace face;
  detail::Face ft;
  FT_UInt glyph = 0;
};

std::string firstFamily(FcPattern* font) {
  FcChar8* family = nullptr;
  return FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch ? reinterpret_cast<const char*>(family)
                                                                          : std::string();
}

// Under FontsLock. The faces fontconfig sorts for the family with the character, first the
// best; the first scalable one whose character map really holds the character is taken (a
// face's coverage as fontconfig caches it may be wider than its cmap).
std::optional<Candidate> findCandidate(std::string_view family, char32_t character) {
  FcConfig* config = detail::CurrentConfig();
  FT_Library library = detail::FreeTypeLibrary();
  if (!config || !library || character == 0 || character > 0x10FFFF) return std::nullopt;
  detail::Pattern pattern(FcPatternCreate());
  detail::CharSet wanted(FcCharSetCreate());
  if (!pattern || !wanted) return std::nullopt;
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcCharSetAddChar(wanted.get(), character);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  detail::FontSet sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted) return std::nullopt;
  for (int i = 0; i < sorted->nfont; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcCharSet* covered = nullptr;
    FcBool outline = FcFalse;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &covered) != FcResultMatch || !FcCharSetHasChar(covered, character))
      continue;
    if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FT_Face opened = nullptr;
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &opened) != 0) continue;
    Candidate candidate{{firstFamily(font), reinterpret_cast<const char*>(file), index}, detail::Face(opened), 0};
    candidate.glyph = FT_Get_Char_Index(opened, character);
    if (candidate.glyph != 0) return candidate;
  }
  return std::nullopt;
}

// 26.6 to 16.16; glyph coordinates at this size stay far inside the range, and a broken
// face's are clamped rather than wrapped.
FixedPoint toFixed(const FT_Vector* v) {
  auto convert = [](FT_Pos value) {
    const long long scaled = static_cast<long long>(value) * 1024;
    return static_cast<std::int32_t>(std::clamp<long long>(scaled, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
  };
  return {convert(v->x), convert(v->y)};
}

struct Builder {
  GlyphOutline outline;
  // A record of the type at the end of the current contour, started when the last one is of
  // another type (consecutive lines share one record, as native outlines store them).
  OutlineCurve* curve(std::uint16_t type, bool merge) {
    if (outline.contours.empty()) return nullptr;  // FreeType always moves first
    std::vector<OutlineCurve>& curves = outline.contours.back().curves;
    if (!merge || curves.empty() || curves.back().type != type) curves.push_back({type, {}});
    return &curves.back();
  }
};

int moveTo(const FT_Vector* to, void* user) {
  auto& builder = *static_cast<Builder*>(user);
  builder.outline.contours.push_back({kPolygonType, toFixed(to), {}});
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  if (OutlineCurve* curve = static_cast<Builder*>(user)->curve(kCurveLine, true)) curve->points.push_back(toFixed(to));
  return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  if (OutlineCurve* curve = static_cast<Builder*>(user)->curve(kCurveQSpline, false))
    curve->points = {toFixed(control), toFixed(to)};
  return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
  if (OutlineCurve* curve = static_cast<Builder*>(user)->curve(kCurveCSpline, false))
    curve->points = {toFixed(control1), toFixed(control2), toFixed(to)};
  return 0;
}

}  // namespace

std::optional<FontFace> FindFace(std::string_view family, char32_t character) {
  std::lock_guard lock(detail::FontsLock());
  std::optional<Candidate> candidate = findCandidate(family, character);
  if (!candidate) return std::nullopt;
  return std::move(candidate->face);
}

std::optional<GlyphOutline> GetGlyphOutline(std::string_view family, char32_t character) {
  std::lock_guard lock(detail::FontsLock());
  std::optional<Candidate> candidate = findCandidate(family, character);
  if (!candidate) return std::nullopt;
  FT_Face face = candidate->ft.get();
  if (FT_Set_Char_Size(face, 0, kOutlinePoints, kScreenDpi, kScreenDpi) != 0) return std::nullopt;
  // The native query's transformation: 1 + 1/65536 on the diagonal, 1/65536 elsewhere.
  FT_Matrix matrix{0x10001, 0x1, 0x1, 0x10001};
  FT_Set_Transform(face, &matrix, nullptr);
  if (FT_Load_Glyph(face, candidate->glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0) return std::nullopt;
  const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
  Builder builder;
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &builder) != 0) return std::nullopt;
  if (builder.outline.contours.empty()) return std::nullopt;
  return std::move(builder.outline);
}

}  // namespace platform::fonts
