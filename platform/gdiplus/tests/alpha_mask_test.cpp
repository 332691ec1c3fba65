// A picture of one opaque colour as a coverage mask, and filling the colour through it: the
// pixels must be exactly those that drawing the picture 1:1 puts, wherever the layer composes
// itself, and the layer must refuse (drawing nothing) wherever it cannot be exact.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "gdiplus_test_support.h"
#include "platform/gdiplus/alpha_mask.h"
#include "platform/gdiplus/brush.h"
#include "platform/gdiplus/font.h"
#include "platform/gdiplus/graphics.h"
#include "platform/gdiplus/path.h"
#include "platform/gdiplus/pen.h"

namespace platform::gdiplus {
namespace {

constexpr ARGB kInk = 0xFF1E5AA0;

// Antialiased text, a ring and a slanted line, apart (where antialiased edges overlap, the
// pixel is no longer the colour at one coverage): coverage of every degree, and full coverage.
Bitmap inkPicture(ARGB textColour, ARGB shapeColour) {
  Bitmap picture(130, 40);
  Graphics g(picture);
  g.setSmoothingMode(SmoothingModeAntiAlias);
  g.setTextRenderingHint(TextRenderingHintAntiAlias);
  g.drawString(u"Ink, 1:1", Font(FontFamily::find(u"DejaVu Sans"), 18, FontStyleRegular, UnitPixel),
               RectF{2, 0, 86, 30}, nullptr, Brush::solid(textColour));
  g.drawEllipse(Pen(shapeColour, 2.5f), RectF{96, 6, 26, 26});
  g.drawLine(Pen(shapeColour, 1.3f), {3, 38}, {85, 34});
  return picture;
}

TEST(GdiplusAlphaMask, OnlyAPictureOfOneOpaqueColourBecomesAMask) {
  const Bitmap oneColour = inkPicture(kInk, kInk);
  const Rect whole{0, 0, 130, 40};
  const std::optional<OneColourMask> made = AlphaMask::ofOneColour(oneColour, whole);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->colour, kInk);
  ASSERT_EQ(made->mask.width(), 130);
  ASSERT_EQ(made->mask.height(), 40);
  int partial = 0, full = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 130; ++x) {
      const unsigned alpha = oneColour.pixel(x, y) >> 24;
      ASSERT_EQ(made->mask.at(x, y), alpha) << x << "," << y;
      partial += alpha > 0 && alpha < 255;
      full += alpha == 255;
    }
  EXPECT_GT(partial, 100);
  EXPECT_GT(full, 50);
  const std::optional<OneColourMask> part = AlphaMask::ofOneColour(oneColour, Rect{96, 6, 27, 27});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->mask.at(0, 13), oneColour.pixel(96, 19) >> 24) << "the part's own corner";

  struct Row {
    const char* name;
    Bitmap picture;
    Rect part;
  } refused[] = {
      {"two colours", inkPicture(kInk, 0xFFC03020), whole},
      {"translucent ink", inkPicture(0x801E5AA0, 0x801E5AA0), whole},
      {"nothing inked", Bitmap(130, 40), whole},
      {"an empty part", inkPicture(kInk, kInk), Rect{10, 10, 0, 5}},
      {"a part leaving the picture", inkPicture(kInk, kInk), Rect{90, 10, 41, 5}},
      {"a part before the picture", inkPicture(kInk, kInk), Rect{-1, 10, 20, 5}},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(AlphaMask::ofOneColour(row.picture, row.part));
  }
}

// Translucent and opaque pixels of every kind, premultiplied as they lie in memory.
std::vector<std::uint32_t> pagePixels(int width, int height) {
  std::mt19937 random(7);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::uint32_t& p : pixels) {
    const std::uint32_t kind = random() % 4;
    const std::uint32_t a = kind == 0 ? 255 : kind == 1 ? 0 : random() % 256;
    p = a << 24;
    for (int shift = 0; shift < 24; shift += 8) p |= (a == 0 ? 0 : random() % (a + 1)) << shift;
  }
  return pixels;
}

TEST(GdiplusAlphaMask, FillingTheMaskPutsThePixelsOfThePictureOrNothing) {
  const Bitmap picture = inkPicture(kInk, kInk);
  struct Row {
    const char* name;
    std::function<void(Graphics&)> setUp;
    Rect part;
    PointF at;
    bool composed;
    PointF origin{0, 0};  // the page is the part of a larger surface from here on
  } rows[] = {
      {"at rest", [](Graphics&) {}, Rect{0, 0, 130, 40}, {5, 7}, true},
      {"panned", [](Graphics& g) { g.translateTransform(-13, 22); }, Rect{0, 0, 130, 40}, {40, 3}, true},
      {"clipped by a repaint rectangle", [](Graphics& g) { g.setClip(RectF{20, 10, 37, 15}); }, Rect{0, 0, 130, 40},
       {5, 7}, true},
      {"clipped by two rectangles, then panned",
       [](Graphics& g) {
         g.setClip(RectF{0, 0, 30, 60});
         g.setClip(RectF{50, 20, 70, 12}, CombineModeUnion);
         g.translateTransform(4, -2);
       },
       Rect{0, 0, 130, 40}, {5, 7}, true},
      {"partly off the surface", [](Graphics&) {}, Rect{0, 0, 130, 40}, {-30, 35}, true},
      {"wholly off the surface", [](Graphics&) {}, Rect{0, 0, 130, 40}, {500, 10}, true},
      {"one column", [](Graphics&) {}, Rect{97, 0, 1, 40}, {5, 7}, true},
      {"a part shorter than a run", [](Graphics&) {}, Rect{3, 5, 9, 30}, {5, 7}, true},
      {"a part just past a run", [](Graphics&) {}, Rect{1, 2, 33, 35}, {70, 1}, true},
      {"half a pixel off", [](Graphics&) {}, Rect{0, 0, 130, 40}, {5.5f, 7}, false},
      {"panned by half a pixel", [](Graphics& g) { g.translateTransform(0, 0.5f); }, Rect{0, 0, 130, 40}, {5, 7}, false},
      {"zoomed", [](Graphics& g) { g.scaleTransform(2, 2); }, Rect{0, 0, 130, 40}, {5, 7}, false},
      {"turned", [](Graphics& g) { g.rotateTransform(90); }, Rect{0, 0, 130, 40}, {5, -100}, false},
      {"clipped by an ellipse",
       [](Graphics& g) {
         Path ellipse;
         ellipse.addEllipse(RectF{10, 5, 80, 40});
         g.setClip(ellipse);
       },
       Rect{0, 0, 130, 40}, {5, 7}, false},
      {"copying instead of laying over", [](Graphics& g) { g.setCompositingMode(CompositingModeSourceCopy); },
       Rect{0, 0, 130, 40}, {5, 7}, false},
      {"pages in millimetres", [](Graphics& g) { g.setPageUnit(UnitMillimeter); }, Rect{0, 0, 130, 40}, {1, 1}, false},
      {"pixels offset by half", [](Graphics& g) { g.setPixelOffsetMode(PixelOffsetModeHalf); }, Rect{0, 0, 130, 40},
       {5, 7}, false},
      {"on a part of a larger surface", [](Graphics&) {}, Rect{0, 0, 130, 40}, {45, 27}, true, {30, 20}},
      {"on a part of a larger surface, panned and clipped",
       [](Graphics& g) {
         g.translateTransform(-13, 4);
         g.setClip(RectF{40, 25, 90, 30});
       },
       Rect{0, 0, 130, 40}, {60, 20}, true, {30, 20}},
  };
  const int width = 170, height = 60;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<OneColourMask> ink = AlphaMask::ofOneColour(picture, row.part);
    ASSERT_TRUE(ink);
    const RectF destination{row.at.X, row.at.Y, static_cast<float>(row.part.Width),
                            static_cast<float>(row.part.Height)};
    const RectF source{static_cast<float>(row.part.X), static_cast<float>(row.part.Y),
                       static_cast<float>(row.part.Width), static_cast<float>(row.part.Height)};

    // Premultiplied pixels compared as they lie in memory.
    const std::vector<std::uint32_t> before = pagePixels(width, height);
    std::vector<std::uint32_t> filled = before, drawn = before;
    {
      Bitmap page = Bitmap::premultipliedOver(filled.data(), width, height);
      Graphics g(page, row.origin);
      row.setUp(g);
      EXPECT_EQ(g.fillAlphaMask(ink->colour, ink->mask, row.at), row.composed);
    }
    if (!row.composed) {
      EXPECT_EQ(filled, before) << "a refusal draws nothing";
      continue;
    }
    {
      Bitmap page = Bitmap::premultipliedOver(drawn.data(), width, height);
      Graphics g(page, row.origin);
      row.setUp(g);
      g.drawImage(picture, destination, source);
    }
    int differing = 0, changed = 0;
    for (std::size_t i = 0; i < filled.size(); ++i) {
      differing += filled[i] != drawn[i];
      changed += filled[i] != before[i];
    }
    EXPECT_EQ(differing, 0);
    if (row.at.X < width) {
      EXPECT_GT(changed, 0) << "the ink reached the page";
    }

    // A page of the layer's own bitmaps, read back as GDI+ reads it.
    auto paint = [&](bool fill) {
      Bitmap page(width, height);
      Graphics g(page, row.origin);
      g.clear(0x80C08040);
      row.setUp(g);
      if (fill)
        g.fillAlphaMask(ink->colour, ink->mask, row.at);
      else
        g.drawImage(picture, destination, source);
      return page;
    };
    const Bitmap filledPage = paint(true), drawnPage = paint(false);
    differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) differing += filledPage.pixel(x, y) != drawnPage.pixel(x, y);
    EXPECT_EQ(differing, 0);
    testing::savePicture(filledPage, std::string("alpha_mask_") + row.name);
  }
}

// A part of a larger coverage that the caller keeps (rows a stride apart), full in a block and
// empty around it, filled in a translucent colour: the pixels an aliased fill of the block puts.
TEST(GdiplusAlphaMask, FillingAPartOfKeptCoverageInATranslucentColourIsTheAliasedFill) {
  constexpr ARGB kHighlight = 0x802050F0;
  const int stride = 40, rows = 30;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(stride * rows), 0);
  for (int y = 12; y < 22; ++y)
    for (int x = 9; x < 29; ++x) coverage[static_cast<std::size_t>(y * stride + x)] = 255;
  const int width = 60, height = 50;
  const std::vector<std::uint32_t> before = pagePixels(width, height);
  std::vector<std::uint32_t> filled = before, drawn = before;
  {
    // The part from (4, 10), 30 x 15, placed at (11, 6): the block lands at (16, 8).
    Bitmap page = Bitmap::premultipliedOver(filled.data(), width, height);
    Graphics g(page);
    EXPECT_TRUE(g.fillCoverage(kHighlight, coverage.data() + 10 * stride + 4, 30, 15, {11, 6}, stride));
  }
  {
    Bitmap page = Bitmap::premultipliedOver(drawn.data(), width, height);
    Graphics g(page);
    g.setSmoothingMode(SmoothingModeNone);
    g.fillRectangle(Brush::solid(kHighlight), RectF{16, 8, 20, 10});
  }
  int differing = 0, changed = 0;
  for (std::size_t i = 0; i < filled.size(); ++i) {
    differing += filled[i] != drawn[i];
    changed += filled[i] != before[i];
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(changed, 150);
  std::vector<std::uint32_t> untouched = before;
  Bitmap page = Bitmap::premultipliedOver(untouched.data(), width, height);
  Graphics g(page);
  EXPECT_FALSE(g.fillCoverage(kHighlight, coverage.data(), stride + 1, rows, {0, 0}, stride)) << "rows overlap";
  EXPECT_EQ(untouched, before);
}

}  // namespace
}  // namespace platform::gdiplus
