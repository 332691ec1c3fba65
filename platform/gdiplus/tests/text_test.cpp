#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "gdiplus_test_support.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/status.h"

namespace platform::gdiplus {
namespace {

TEST(GdiplusFonts, TheProjectFontsAreFoundIgnoringCaseAndOthersAreReported) {
  EXPECT_EQ(FontFamily::find(u"Tahoma").name(), u"Tahoma");
  EXPECT_EQ(FontFamily::find(u"tAHOMA").name(), u"Tahoma");
  EXPECT_EQ(FontFamily::find(u"WenQuanYi Micro Hei").name(), u"WenQuanYi Micro Hei");
  EXPECT_EQ(FontFamily::find(u"DejaVu Sans").name(), u"DejaVu Sans");
  for (const char16_t* missing : {u"No Such Family", u"Arial", u""}) {
    try {
      FontFamily::find(missing);
      ADD_FAILURE() << "found a family that is not installed";
    } catch (const Error& e) {
      EXPECT_EQ(e.status(), FontFamilyNotFound);
    }
    const FontFamily::Resolved r = FontFamily::resolve(missing);
    EXPECT_FALSE(r.exact);
    EXPECT_FALSE(r.family.name().empty());  // the substitute fontconfig chose
  }
  std::vector<std::u16string> names;
  for (const FontFamily& f : FontFamily::installed()) names.push_back(f.name());
  for (const char16_t* wanted : {u"Tahoma", u"WenQuanYi Micro Hei", u"DejaVu Sans"})
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), u"Marlett"), names.end());
}

TEST(GdiplusFonts, TextIsDrawnInEachFontInsideItsLayout) {
  struct Case {
    const char16_t* family;
    std::u16string text;
  };
  const Case cases[] = {
      {u"Tahoma", u"Tahoma 9pt"},
      {u"WenQuanYi Micro Hei", u"\u6587\u6CC9\u9A7F \u4E2D\u6587"},
      {u"DejaVu Sans", u"DejaVu Sans"},
  };
  Bitmap b(240, 120);
  Graphics g(b);
  g.clear(0xFFFFFFFF);
  g.setTextRenderingHint(TextRenderingHintAntiAlias);
  const Brush black = Brush::solid(0xFF000000);
  float y = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(y));
    const Font font(FontFamily::find(c.family), 14, FontStyleRegular, UnitPixel);
    EXPECT_EQ(font.familyName(), c.family);
    EXPECT_FLOAT_EQ(font.size(), 14);
    const RectF layout{10, y, 220, 30};
    g.drawString(c.text, font, layout, nullptr, black);
    const int ink = testing::countPixels(b, {10, int(y), 220, 30}, [](ARGB p) { return (p & 0xFF) < 128; });
    EXPECT_GT(ink, 30);
    const Graphics::TextMetrics m = g.measureString(c.text, font, layout, nullptr);
    EXPECT_GT(m.bounds.Width, 20);
    EXPECT_EQ(m.codepointsFitted, static_cast<int>(c.text.size()));
    EXPECT_EQ(m.linesFilled, 1);
    y += 38;
  }
  // Nothing outside the layouts.
  EXPECT_EQ(testing::countPixels(b, {0, 0, 8, 120}, [](ARGB p) { return p != 0xFFFFFFFF; }), 0);
  testing::savePicture(b, "text_in_three_fonts");
}

TEST(GdiplusFonts, StringFormatAlignsTheText) {
  StringFormat format;
  format.setAlignment(StringAlignmentFar);
  format.setLineAlignment(StringAlignmentFar);
  EXPECT_EQ(format.alignment(), StringAlignmentFar);
  EXPECT_EQ(format.lineAlignment(), StringAlignmentFar);
  Bitmap b(200, 60);
  Graphics g(b);
  const Font font(FontFamily::find(u"DejaVu Sans"), 12, FontStyleBold, UnitPixel);
  EXPECT_EQ(font.style(), FontStyleBold);
  g.drawString(u"right", font, {0, 0, 200, 60}, &format, Brush::solid(0xFF000000));
  EXPECT_EQ(testing::countPixels(b, {0, 0, 120, 60}, [](ARGB p) { return p != 0; }), 0);
  EXPECT_GT(testing::countPixels(b, {120, 30, 80, 30}, [](ARGB p) { return p != 0; }), 20);
}

// The first and last inked columns of the bitmap, -1 when nothing is inked.
std::pair<int, int> inkedColumns(const Bitmap& b) {
  int first = -1, last = -1;
  for (int x = 0; x < b.width(); ++x)
    for (int y = 0; y < b.height(); ++y)
      if (testing::alphaAt(b, x, y) > 64) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// GDI+ pads text by a sixth of an em at each end of a line (so two words measured and set side
// by side keep a gap), except with the generic typographic format; libgdiplus pads neither.
TEST(GdiplusFonts, TextIsPaddedBySixthOfAnEmUnlessTypographic) {
  struct Case {
    const char* name;
    Unit fontUnit;
    float fontSize;
    Unit pageUnit;
    float pad;  // in page units
  };
  const Case cases[] = {
      {"pixel font", UnitPixel, 24, UnitPixel, 4},
      {"point font on a 96 dpi bitmap", UnitPoint, 18, UnitPixel, 4},
      {"pixel font, page in points", UnitPixel, 24, UnitPoint, 3},
  };
  const StringFormat typographic = StringFormat::genericTypographic();
  EXPECT_TRUE(StringFormat(typographic).typographic()) << "a copy stays typographic";
  EXPECT_FALSE(StringFormat().typographic());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Font font(FontFamily::find(u"DejaVu Sans"), c.fontSize, FontStyleRegular, c.fontUnit);
    Bitmap scratch(1, 1);
    Graphics g(scratch);
    g.setPageUnit(c.pageUnit);
    const RectF unlimited{0, 0, 0, 0};
    const float exact = g.measureString(u"good", font, unlimited, &typographic).bounds.Width;
    EXPECT_NEAR(g.measureString(u"good", font, unlimited, nullptr).bounds.Width, exact + 2 * c.pad, 0.01);
    StringFormat centred;
    centred.setAlignment(StringAlignmentCenter);
    EXPECT_NEAR(g.measureString(u"good", font, unlimited, &centred).bounds.Width, exact + 2 * c.pad, 0.01);
  }

  // Drawn from a point, padded text starts a sixth of an em further right; centred in a
  // layout, it stays centred.
  const Font font(FontFamily::find(u"DejaVu Sans"), 24, FontStyleRegular, UnitPixel);
  const Brush black = Brush::solid(0xFF000000);
  StringFormat centred;
  centred.setAlignment(StringAlignmentCenter);
  struct Drawn {
    const char* name;
    RectF layout;
    const StringFormat* format;
  };
  const Drawn drawn[] = {
      {"typographic from a point", {20, 4, 0, 0}, &typographic},
      {"default from a point", {20, 4, 0, 0}, nullptr},
      {"default in a layout", {20, 4, 150, 40}, nullptr},
      {"default centred", {20, 4, 150, 40}, &centred},
  };
  std::vector<std::pair<int, int>> columns;
  for (const Drawn& d : drawn) {
    Bitmap b(200, 40);
    Graphics g(b);
    g.drawString(u"good", font, d.layout, d.format, black);
    columns.push_back(inkedColumns(b));
    testing::savePicture(b, std::string("padded_text_") + d.name);
  }
  EXPECT_NEAR(columns[1].first - columns[0].first, 4, 1) << "padding before the text";
  EXPECT_EQ(columns[2].first, columns[1].first) << "a layout's left edge is padded alike";
  const int exactWidth = columns[0].second - columns[0].first;
  EXPECT_NEAR(columns[3].first, 20 + (150 - exactWidth) / 2, 2) << "centred text stays centred";
}


// The first and last inked rows of the bitmap, -1 when nothing is inked.
std::pair<int, int> inkedRows(const Bitmap& b) {
  int first = -1, last = -1;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (testing::alphaAt(b, x, y) > 64) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// A measured box holds the drawn text with its padding, wherever the format puts the text: from
// a point (near: starting there; centre: around it; far: ending there) or in a layout, along
// the line and across it.
TEST(GdiplusFonts, MeasuredBoundsSitWhereTheTextIsDrawn) {
  const Font font(FontFamily::find(u"DejaVu Sans"), 24, FontStyleRegular, UnitPixel);
  const Brush black = Brush::solid(0xFF000000);
  auto aligned = [](StringFormat f, StringAlignment a, StringAlignment line = StringAlignmentNear) {
    f.setAlignment(a);
    f.setLineAlignment(line);
    return f;
  };
  const StringFormat typographic = StringFormat::genericTypographic();
  const StringFormat typoCentre = aligned(typographic, StringAlignmentCenter);
  const StringFormat typoFar = aligned(typographic, StringAlignmentFar);
  const StringFormat near = aligned(StringFormat(), StringAlignmentNear);
  const StringFormat centre = aligned(StringFormat(), StringAlignmentCenter, StringAlignmentCenter);
  const StringFormat far = aligned(StringFormat(), StringAlignmentFar, StringAlignmentFar);
  struct Case {
    const char* name;
    RectF layout;
    const StringFormat* format;
    float pad;
  };
  const Case cases[] = {
      {"typographic near from a point", {100, 14, 0, 0}, &typographic, 0},
      {"typographic centred on a point", {100, 14, 0, 0}, &typoCentre, 0},
      {"typographic far from a point", {100, 14, 0, 0}, &typoFar, 0},
      {"typographic far in a layout", {20, 4, 160, 50}, &typoFar, 0},
      {"near from a point", {100, 14, 0, 0}, &near, 4},
      {"centred on a point", {100, 30, 0, 0}, &centre, 4},
      {"far from a point", {100, 50, 0, 0}, &far, 4},
      {"near in a layout", {20, 4, 160, 50}, &near, 4},
      {"centred in a layout", {20, 4, 160, 50}, &centre, 4},
      {"far in a layout", {20, 4, 160, 50}, &far, 4},
  };
  std::optional<std::pair<float, float>> bearings;  // of the first case: ink inside its box
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap b(200, 60);
    Graphics g(b);
    const RectF box = g.measureString(u"good", font, c.layout, c.format).bounds;
    g.drawString(u"good", font, c.layout, c.format, black);
    const auto columns = inkedColumns(b);
    const auto rows = inkedRows(b);
    ASSERT_GE(columns.first, 0);
    const float before = columns.first - box.X - c.pad, after = box.X + box.Width - columns.second - c.pad;
    if (!bearings) bearings = {before, after};
    EXPECT_NEAR(before, bearings->first, 1) << "left of the ink";
    EXPECT_NEAR(after, bearings->second, 1) << "right of the ink";
    EXPECT_GE(rows.first, box.Y);
    EXPECT_LE(rows.second, box.Y + box.Height);
    testing::savePicture(b, std::string("measured_text_") + c.name);
  }
}

}  // namespace
}  // namespace platform::gdiplus
