#pragma once
// Glyph outlines for drawing characters from their contours (GetGlyphOutline with
// GGO_NATIVE in the original), over fontconfig and FreeType.
//
// An outline is a list of contours, each a start point and the curve records that follow it,
// in 16.16 fixed point and glyph coordinates (y grows upward), at 1024 points and 96 dpi:
// line records (one point per segment), quadratic spline records (a control point then an
// end point; a run of controls whose end points are their midpoints, as native outlines
// store them, reads the same) and cubic records (two controls and an end point, only in
// PostScript-flavoured faces). The consumer walks them; nothing is flattened here.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fonts {

// 16.16 fixed point: the value times 65536.
struct FixedPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Record types, numbered as native outlines number them.
inline constexpr std::uint16_t kCurveLine = 1;
inline constexpr std::uint16_t kCurveQSpline = 2;
inline constexpr std::uint16_t kCurveCSpline = 3;
// The type of every contour of a TrueType-style outline.
inline constexpr std::uint32_t kPolygonType = 24;

struct OutlineCurve {
  std::uint16_t type = kCurveLine;
  std::vector<FixedPoint> points;
};

struct OutlineContour {
  std::uint32_t type = kPolygonType;
  FixedPoint start;
  std::vector<OutlineCurve> curves;
};

struct GlyphOutline {
  std::vector<OutlineContour> contours;
};

// A face of an installed (or process-added) font file.
struct FontFace {
  std::string family;  // its first family name
  std::filesystem::path file;
  int index = 0;  // the face within the file
};

// The face fontconfig prefers for the family among the scalable faces that have the
// character; a face without it is never taken. None when no face has the character.
std::optional<FontFace> FindFace(std::string_view family, char32_t character);

// The character's outline in the face FindFace gives, loaded unhinted at 1024 points and
// 96 dpi, through the native outline query's near-identity transformation (every element's
// fraction 1/65536). None when no face has the character or its glyph has no contour (a
// blank): never the outline of a missing-glyph box.
std::optional<GlyphOutline> GetGlyphOutline(std::string_view family, char32_t character);

}  // namespace platform::fonts
