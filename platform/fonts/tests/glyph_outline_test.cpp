#include "platform/fonts/glyph_outline.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::fonts {
namespace {

// Which face each family gives for a character: never one without the character.
TEST(FontsFindFace, TakesAFaceThatHasTheCharacter) {
  struct Case {
    const char* family;
    char32_t character;
    const char* face;  // null: any face that has the character
  };
  const Case cases[] = {
      {"DejaVu Sans", U'O', "DejaVu Sans"},
      {"楷体_GB2312", U'永', "AR PL KaitiM GB"},
      {"KaiTi", U'中', "AR PL KaitiM GB"},
      // Tahoma has no CJK: the family's own face is passed over for one that has the character.
      {"Tahoma", U'永', nullptr},
      {"Tahoma", U'A', "Tahoma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(static_cast<unsigned>(c.character)));
    const std::optional<FontFace> face = FindFace(c.family, c.character);
    ASSERT_TRUE(face.has_value());
    if (c.face) {
      EXPECT_EQ(face->family, c.face);
    } else {
      EXPECT_NE(face->family, "Tahoma");
    }
    EXPECT_TRUE(std::filesystem::exists(face->file));
  }
}

TEST(FontsGlyphOutline, ContoursOfKnownGlyphs) {
  struct Case {
    const char* family;
    char32_t character;
    std::size_t contours;
  };
  const Case cases[] = {
      {"DejaVu Sans", U'O', 2},  // outer and inner ring
      {"楷体_GB2312", U'永', 3},
      {"楷体_GB2312", U'口', 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(static_cast<unsigned>(c.character)));
    const std::optional<GlyphOutline> outline = GetGlyphOutline(c.family, c.character);
    ASSERT_TRUE(outline.has_value());
    EXPECT_EQ(outline->contours.size(), c.contours);
    for (const OutlineContour& contour : outline->contours) {
      EXPECT_EQ(contour.type, kPolygonType);
      ASSERT_FALSE(contour.curves.empty());
      for (const OutlineCurve& curve : contour.curves) {
        // TrueType faces have lines and quadratic arcs only; an arc is a control and an end.
        EXPECT_TRUE(curve.type == kCurveLine || curve.type == kCurveQSpline);
        if (curve.type == kCurveQSpline) {
          EXPECT_EQ(curve.points.size(), 2u);
        }
        EXPECT_FALSE(curve.points.empty());
      }
    }
  }
}

// At 1024 points on 96 dpi the em is 1365 1/3 pixels: a capital's height is most of it, in
// 16.16 fixed point with y growing upward.
TEST(FontsGlyphOutline, IsAtTheNativeSizeInFixedPoint) {
  const std::optional<GlyphOutline> outline = GetGlyphOutline("DejaVu Sans", U'O');
  ASSERT_TRUE(outline.has_value());
  std::int32_t minY = INT32_MAX, maxY = INT32_MIN;
  for (const OutlineContour& contour : outline->contours)
    for (const OutlineCurve& curve : contour.curves)
      for (const FixedPoint& p : curve.points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
  const double height = (maxY - minY) / 65536.0;
  EXPECT_GT(height, 900);
  EXPECT_LT(height, 1400);
  EXPECT_LT(minY / 65536.0, 0);  // the round's overshoot below the baseline
  EXPECT_GT(maxY / 65536.0, 900);
}

TEST(FontsGlyphOutline, NoOutlineWithoutContoursOrFace) {
  EXPECT_FALSE(GetGlyphOutline("DejaVu Sans", U' ').has_value());
  // Linear B is in none of the project's faces: no outline, not the missing-glyph box.
  EXPECT_FALSE(FindFace("DejaVu Sans", U'\U00010000').has_value());
  EXPECT_FALSE(GetGlyphOutline("DejaVu Sans", U'\U00010000').has_value());
  EXPECT_FALSE(GetGlyphOutline("DejaVu Sans", 0).has_value());
  EXPECT_FALSE(GetGlyphOutline("DejaVu Sans", 0x110000).has_value());
}

}  // namespace
}  // namespace platform::fonts
